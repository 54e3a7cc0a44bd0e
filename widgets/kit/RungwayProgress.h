// Where a child stands on one activity's rungway (its level ladder of lettered topics, each a
// few slides), stored in the child's settings, section "Rungways", under the activity's key as
// the topic letter followed by the slide in decimal ("A0" for a new child).
//
// The record is read and written only while the machine's Rungways "Allow Access" is on
// (GetAllowRungwayAccess), unless it is made to be read and written in every case (the adult
// dialog's records are). Whether the child may open the level dialog is the child's own
// setting (UserAllowsRungwayAccess), which the lock tests read.
#pragma once
#include "platform/base/WinTypes.h"

#include <array>

class RungwayProgress {
 public:
  static constexpr int kActivities = 3;  // 0 Vertexia, 1 Quizzara, 2 Gizmoloft
  static constexpr int kMostTopics = 19;

  RungwayProgress() = default;
  // An activity's record; with `always` it is read and written whatever the gate says, and
  // with `saveOnDestroy` the destructor saves it.
  RungwayProgress(int activity, bool always, bool saveOnDestroy);
  RungwayProgress(const RungwayProgress&) = default;
  RungwayProgress& operator=(const RungwayProgress&) = default;
  // Saves when saveOnDestroy is set.
  ~RungwayProgress();

  // Reads the stored text (default "A0") when allowed, then clamps in every case: the topic
  // into the activity's topics, the slide into the topic's slides (0 for a topic without).
  void Load();
  // Writes the stored form when allowed. Answers whether it was written.
  bool Save() const;
  // Stores the activity (outside 0..2: 0) and clamps topic and slide as Load does.
  void SetActivity(int activity);
  // Stores the slide; on the activity's last topic the slide is always 0.
  void SetSlide(int slide);
  void SetTopic(int topic) { topic_ = topic; }

  int GetActivity() const { return activity_; }
  int GetTopic() const { return topic_; }
  int GetSlide() const { return slide_; }
  bool SavesOnDestroy() const { return saveOnDestroy_ != 0; }
  bool AlwaysReadsAndWrites() const { return always_ != 0; }
  void SetSaveOnDestroy(bool on) { saveOnDestroy_ = on ? 1 : 0; }
  void SetAlways(bool on) { always_ = on ? 1 : 0; }

  // The activity's constants: its number of topics, the slides of a topic (0 outside them),
  // and the string id of its settings key.
  static int TopicCount(int activity);
  static int SlideCount(int activity, int topic);
  static UINT KeyId(int activity);

  // The stored form of a topic and slide ("A0", "C12"; a slide below 0 is written as 0), and
  // the text read back into them. Exposed for the tests.
  static std::array<char, 4> Encode(int topic, int slide);
  static void Decode(const char* text, int& topic, int& slide);

 private:
  bool Allowed() const;
  void Clamp();

  LONG activity_ = 0;
  LONG topic_ = 0;
  LONG slide_ = 0;
  LONG saveOnDestroy_ = 1;
  LONG always_ = 0;
};

// The string ids of the rungway settings: section "Rungways" and each activity's key.
namespace rungway_ids {
constexpr UINT kSection = 5000;       // "Rungways"
constexpr UINT kVertexiaKey = 6004;   // "Vertexia Rungway"
constexpr UINT kQuizzaraKey = 6005;   // "Quizzara Rungway"
constexpr UINT kGizmoloftKey = 6006;  // "Gizmoloft Rungway"
constexpr UINT kAllowAccess = 142;    // "Allow Access"
}  // namespace rungway_ids

// The current child's Rungways "Allow Access" (default 1): whether the child may open the
// level dialog inside the activities. 1 without a valid current user. This is the value the
// adult dialog's Activity Settings page writes; the records' own gate stays the machine's.
bool UserAllowsRungwayAccess();
