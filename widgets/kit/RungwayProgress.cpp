/*
 * Keeps a topic and slide for one activity and moves them to and from the current user's settings
 * as a short text. Load decodes the text and then clamps it against the tables here, while Save
 * encodes the fields as they stand. Both pass the same access gate first. The destructor may also
 * save, so a record's lifetime matters.
 */
#include "widgets/kit/RungwayProgress.h"

#include "framework/core/XExceptions.h"
#include "framework/core/XString.h"
#include "framework/services/XMachineServices.h"
#include "framework/services/XUserServices.h"
#include "framework/settings/XPrefs.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kTopics[RungwayProgress::kActivities] = {19, 16, 16};
// Rows with 16 topics leave their last three entries at zero. The 0 written as their sixteenth
// entry is a real topic without slides.
constexpr int kSlides[RungwayProgress::kActivities][RungwayProgress::kMostTopics] = {
    {2, 2, 1, 4, 3, 3, 2, 2, 1, 1, 1, 2, 3, 2, 2, 3, 4, 2, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {3, 3, 3, 3, 3, 3, 2, 1, 3, 3, 3, 2, 1, 3, 3, 0},
};
constexpr UINT kKeys[RungwayProgress::kActivities] = {rungway_ids::kVertexiaKey, rungway_ids::kQuizzaraKey,
                                                      rungway_ids::kGizmoloftKey};
constexpr char kDefaultText[] = "A0";

bool IsActivity(int activity) { return activity >= 0 && activity < RungwayProgress::kActivities; }

}  // namespace

RungwayProgress::RungwayProgress(int activity, bool always, bool saveOnDestroy)
    : activity_(IsActivity(activity) ? activity : 0), saveOnDestroy_(saveOnDestroy ? 1 : 0), always_(always ? 1 : 0) {}

// Copies carry the save flag too, so a temporary copy also writes when it dies unless the flag is
// turned off. The exception is caught because one leaving a destructor would end the program.
RungwayProgress::~RungwayProgress() {
  if (!saveOnDestroy_) return;
  try {
    Save();
  } catch (const CException&) {
    // No current user to write to: the record is simply not kept.
  }
}

int RungwayProgress::TopicCount(int activity) { return IsActivity(activity) ? kTopics[activity] : 0; }

int RungwayProgress::SlideCount(int activity, int topic) {
  if (!IsActivity(activity) || topic < 0 || topic >= kTopics[activity]) return 0;
  return kSlides[activity][topic];
}

UINT RungwayProgress::KeyId(int activity) { return kKeys[IsActivity(activity) ? activity : 0]; }

std::array<char, 4> RungwayProgress::Encode(int topic, int slide) {
  // Never below 0: a negative slide would be written as a character that is not a digit.
  if (slide < 0) slide = 0;
  // At most three characters are written into the zeroed array, so the text stays terminated.
  // Topic 2 with slide 12 gives C12; only the last two digits of a slide are kept.
  std::array<char, 4> text{};
  std::size_t n = 0;
  text[n++] = static_cast<char>('A' + topic);
  if (slide >= 10) text[n++] = static_cast<char>('0' + slide / 10 % 10);
  text[n++] = static_cast<char>('0' + slide % 10);
  return text;
}

// Does no range checking, leaving that to Clamp: empty text gives topic -65, which Load then turns
// into 0. For C12 the slide is 1 * 10 + 2.
void RungwayProgress::Decode(const char* text, int& topic, int& slide) {
  topic = static_cast<unsigned char>(text[0]) - 'A';
  slide = 0;
  if (text[0] == '\0' || text[1] == '\0') return;
  slide = static_cast<unsigned char>(text[1]) - '0';
  if (text[2] != '\0') slide = slide * 10 + (static_cast<unsigned char>(text[2]) - '0');
}

bool RungwayProgress::Allowed() const { return always_ != 0 || GetAllowRungwayAccess(); }

// The topic must be settled first, because it sets the slide limit. In activity 0, topic 30 with
// slide 5 becomes topic 18, which has one slide, so slide 0.
void RungwayProgress::Clamp() {
  const int topics = TopicCount(activity_);
  if (topic_ < 0) {
    topic_ = 0;
  } else if (topic_ > topics - 1) {
    topic_ = topics - 1;
  }
  const int slides = SlideCount(activity_, topic_);
  if (slide_ > slides - 1) slide_ = slides - 1;
  // A topic without slides stands at slide 0.
  if (slide_ < 0) slide_ = 0;
}

void RungwayProgress::Load() {
  if (Allowed()) {
    const XString text = GetUserPrefs().GetString(rungway_ids::kSection, KeyId(activity_), kDefaultText);
    int topic = 0, slide = 0;
    Decode(text.c_str(), topic, slide);
    topic_ = topic;
    slide_ = slide;
  }
  // Runs even when reading is not allowed; the record then keeps its present place, brought into
  // range.
  Clamp();
}

bool RungwayProgress::Save() const {
  if (!Allowed()) return false;
  const std::array<char, 4> text = Encode(topic_, slide_);
  return GetUserPrefs().SetString(rungway_ids::kSection, KeyId(activity_), XString(text.data()));
}

void RungwayProgress::SetActivity(int activity) {
  activity_ = IsActivity(activity) ? activity : 0;
  Clamp();
}

// Looks at the current topic, so set the topic first. Other slides are stored unclamped.
void RungwayProgress::SetSlide(int slide) { slide_ = topic_ == TopicCount(activity_) - 1 ? 0 : slide; }

bool UserAllowsRungwayAccess() {
  if (!IsCurrentUserValid()) return true;
  try {
    return GetUserPrefs().GetBool(rungway_ids::kSection, rungway_ids::kAllowAccess, 1) != 0;
  } catch (const CException&) {
    // A failed read permits access, as do a missing user and an absent setting.
    return true;
  }
}
