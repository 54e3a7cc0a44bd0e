/*
 * Keeps an activity's ring as two numbers in the machine settings, the count and the newest slot,
 * with an author name per slot. ReadRing brings the stored numbers into range and derives the next
 * slot; GetNextArtId, PublishArt and PickGalleryArt start from it. An activity must write its file
 * to GetNextArtPath before it calls PublishArt, because that call moves the ring on and the path
 * then names the following slot. A gallery base id of 0 marks an activity without a ring.
 */
#include "shell/application/GalleryRings.h"

#include "framework/settings/XPrefs.h"
#include "framework/core/XRandom.h"
#include "framework/resources/XFileResourceFetcher.h"
#include "framework/resources/XResourceManager.h"
#include "shell/users/Activities.h"
#include "shell/application/FApplication.h"
#include "shell/users/Progress.h"
#include "shell/users/SUserList.h"
#include "shell/resources/ShellStringIds.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Ring {
  LONG count = 0;    // slots filled, 0 .. ring size
  LONG current = -1; // newest slot, -1 .. count - 1
  LONG next = 0;     // where the next publication goes
};

XPrefs& Machine() { return GetMachinePrefs(); }

XString AuthorKey(LONG slot) {
  char number[16];
  std::snprintf(number, sizeof number, " %d", static_cast<int>(slot));
  return LoadXString(ids::kArtAuthor) + number;
}

Ring ReadRing(LONG activity) {
  Ring r;
  const LONG size = GetArtSlotCount(activity);
  const UINT section = GetArtSection(activity);
  r.count = Machine().GetInt(section, ids::kArtCount, 0, 0, size);
  // The upper bound follows the count just read, so an empty ring leaves -1 as the one possible
  // value. In a full ring of 20, newest slot 19 gives next slot 20, which wraps to 0.
  r.current = Machine().GetInt(section, ids::kArtCurrent, -1, -1, r.count - 1);
  r.next = r.current < 0 ? 0 : r.current + 1;
  if (r.next >= size) r.next = 0;
  return r;
}

// The slot a frame other than the middle one starts its search at: a random one from the
// frame's share of the older works, never the newest (that is the middle frame's), and always
// inside the ring.
LONG StartSlotOfFrame(const Ring& r, int index, int count) {
  // With 17 works and 3 frames the step is 16 / 3 = 5, so frame 2 adds 10 to its random offset.
  // With 3 works and 5 frames the step is 0, and the other branch draws without regard to the
  // frame.
  const LONG step = count > 0 ? (r.count - 1) / count : 0;
  LONG slot;
  if (step != 0) {
    slot = RandomRange(0, step + 1) + index * step;
    if (slot >= r.count - 1) slot = r.count - 2;
  } else {
    slot = r.count > 2 ? RandomRange(0, r.count - 1) : 0;
  }
  if (slot >= r.current) ++slot;
  if (slot >= r.count - 1) slot = r.count - 2;
  // A ring of one work gets here with 1 - 2 = -1, which the floor turns into slot 0.
  return std::max<LONG>(slot, 0);
}

}  // namespace

LONG GetArtSlotCount(LONG activity) {
  const ActivityInfo* a = FindActivity(activity);
  return a && a->galleryBaseId != 0 ? kArtRingSize : 0;
}

LONG GetArtBaseId(LONG activity) {
  const ActivityInfo* a = FindActivity(activity);
  return a ? a->galleryBaseId : 0;
}

UINT GetArtSection(LONG activity) {
  const ActivityInfo* a = FindActivity(activity);
  return a ? a->gallerySection : 0;
}

LONG GetNextArtId(LONG activity) { return GetArtBaseId(activity) + ReadRing(activity).next; }

XFilePath GetArtFilePath(LONG activity, LONG resourceId) {
  const ActivityInfo* a = FindActivity(activity);
  return XFilePath(GetArtFolder(), MakeResourceFileName(a ? a->artType : 0, resourceId));
}

XFilePath GetNextArtPath(LONG activity) { return GetArtFilePath(activity, GetNextArtId(activity)); }

void PublishArt(LONG activity) {
  if (GetArtSlotCount(activity) == 0) return;
  // Read once, before the writes: after the newest slot is stored, a second reading would give the
  // slot after it.
  const Ring r = ReadRing(activity);
  const UINT section = GetArtSection(activity);
  // While the ring fills, count 5 and next slot 5 store a count of 6. Once it is full, a next slot
  // of 3 is below 19 and the count stays 20.
  if (r.next >= r.count - 1) Machine().SetInt(section, ids::kArtCount, r.next + 1);
  Machine().SetInt(section, ids::kArtCurrent, r.next);
  const SUserList* users = GetUserList();
  Machine().SetStringByName(section, AuthorKey(r.next), users ? users->GetCurrentUserName() : XString());
  if (activity == kReelixModuleId) CountPublishedMovie();
}

XString GetArtAuthor(LONG activity, LONG slot) {
  return Machine().GetStringByName(GetArtSection(activity), AuthorKey(slot), XString());
}

LONG PickGalleryArt(LONG activity, int index, int count, XString& author) {
  const ActivityInfo* a = FindActivity(activity);
  const LONG size = GetArtSlotCount(activity);
  if (a == nullptr || size == 0) return 0;
  const Ring r = ReadRing(activity);
  if (r.count == 0) return 0;
  LONG slot = index == count / 2 ? std::max<LONG>(r.current, 0) : StartSlotOfFrame(r, index, count);
  LONG found = 0;
  for (int tries = 0; tries < size; ++tries) {
    if (ResourceExists(a->artType, a->galleryBaseId + slot)) {
      found = a->galleryBaseId + slot;
      break;
    }
    slot = slot + 1 >= size ? 0 : slot + 1;
  }
  // After a round without a file the slot is back where it began, so the author is that of the
  // starting slot although the result is 0.
  author = GetArtAuthor(activity, slot);
  return found;
}

bool IsPublishedArt(DWORD type, LONG id) {
  for (const LONG activity : kScoredActivities) {
    const ActivityInfo* a = FindActivity(activity);
    // The type and number decide, not the ring's count: base id 490000 admits 490000 to 490019.
    if (a->galleryBaseId != 0 && a->artType == type && id >= a->galleryBaseId &&
        id < a->galleryBaseId + kArtRingSize) {
      return true;
    }
  }
  return false;
}
