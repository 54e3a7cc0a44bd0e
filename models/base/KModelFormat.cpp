/*
 * Turns a parsed format record into the rectangles that a model group offsets to its point.
 */
#include "models/base/KModelFormat.h"

namespace {

XRect RectOf(const KDefRect& r) { return XRect(r.left, r.top, r.right, r.bottom); }

}  // namespace

KModelFormat::KModelFormat(const KFormatRecord& record)
    : id_(record.id), pictureId_(record.pictureId), drawing_(RectOf(record.drawing)), monitors_(RectOf(record.monitors)) {}
