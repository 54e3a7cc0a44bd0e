// The model manager: the definitions read from the four tables, spec resolution through ranges
// and sets (with the chains that cannot end and the empty sets stopped), models made from page
// references, the current model, the monitors of layouts, and the queue of kept drawings.
#include "models/base/tests/ModelFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using modeltest::ModelTest;
using modeltest::Table;

// The fixture has loaded its own tables by now, and the two Read calls below append to them. Their
// records go to the triangle kind, whose lists are separate, so an angle record with the same id
// cannot be found in their place.
TEST_F(ModelTest, ReadsEachTablesGroupsOfTheKindsItsRecordsName) {
  KModelManager& m = Manager();
  // A format of six numbers has no monitor column, one of ten has one; two of one id: the first.
  ASSERT_NE(m.FindFormat(kAngleKind, 1), nullptr);
  EXPECT_EQ(m.FindFormat(kAngleKind, 1)->GetPictureId(), modeltest::kBackground);
  EXPECT_EQ(m.FindFormat(kAngleKind, 1)->GetDrawingRect(), XRect(10, 8, 214, 112));
  EXPECT_TRUE(m.FindFormat(kAngleKind, 1)->HasMonitors());
  EXPECT_EQ(m.FindFormat(kAngleKind, 1)->GetMonitorRect(), XRect(220, 8, 400, 112));
  EXPECT_FALSE(m.FindFormat(kAngleKind, 2)->HasMonitors());
  EXPECT_EQ(m.GetFormats(kAngleKind).Items().size(), 4u);
  EXPECT_EQ(m.FindFormat(kAngleKind, 5), nullptr);
  EXPECT_EQ(m.FindFormat(kTriangleKind, 1), nullptr) << "each kind its own";
  // Options: {3 0 (5 6 ) ...} is not interactive with layouts 5 and 6; {3 1 ( 5 6 ) ...} is
  // interactive and asks for layout 0 too.
  m.ReadOptions(Table({"<triangle", "{3 0 (5 6 ) 1}", "{4 1 ( 5 6 ) 2}", "{5 1 7}", ">"}));
  const KModelOptions* three = m.FindOptions(kTriangleKind, 3);
  ASSERT_NE(three, nullptr);
  EXPECT_FALSE(three->IsInteractive());
  EXPECT_EQ(three->GetLayoutIds(), (std::vector<LONG>{5, 6}));
  // The cast is unchecked. It holds because the loader makes a kind's options with NewOptions of
  // the prototype registered for that kind.
  EXPECT_EQ(static_cast<const modeltest::PointOptions*>(three)->mark, 1) << "the kind's own field after \")\"";
  const KModelOptions* four = m.FindOptions(kTriangleKind, 4);
  EXPECT_TRUE(four->IsInteractive());
  EXPECT_EQ(four->GetLayoutIds(), (std::vector<LONG>{0, 5, 6}));
  // Without parentheses the common fields end at the interactive flag, so the 7 is the kind's own
  // mark and not a layout id.
  EXPECT_EQ(static_cast<const modeltest::PointOptions*>(m.FindOptions(kTriangleKind, 5))->mark, 7);
  // Sets: {7 set 3 4 5} has 3 and 4, {7 set 3 4 5 } 3, 4 and 5.
  m.ReadSpecs(Table({"<triangle", "{7 set 3 4 5}", "{8 set 3 4 5 }", "{1 point 5 6}", ">"}));
  // A member counts only when a space follows it: the 5 that touches the closing brace is lost
  // from spec 7 and kept in spec 8. Table text therefore needs a space before the brace.
  EXPECT_EQ(static_cast<const KSetSpec*>(m.GetSpecs(kTriangleKind).Find(7))->GetMembers(), (std::vector<LONG>{3, 4}));
  EXPECT_EQ(static_cast<const KSetSpec*>(m.GetSpecs(kTriangleKind).Find(8))->GetMembers(), (std::vector<LONG>{3, 4, 5}));
  const auto* point = static_cast<const modeltest::PointSpec*>(m.GetSpecs(kTriangleKind).Find(1));
  EXPECT_EQ(point->x, 5);
  EXPECT_EQ(point->y, 6);
  EXPECT_NE(m.FindLayout(kAngleKind, 2), nullptr);
  EXPECT_EQ(m.FindLayout(kAngleKind, 2)->valueType, 2);
}

TEST_F(ModelTest, SkipsRecordsWhoseKeywordNamesNoKindAndConcreteSpecsOfKindsWithoutPrototypes) {
  KModelManager& m = Manager();
  // A keyword has to match in full. A capital letter, a trailing space and a trailing digit each
  // cost the group all its records, without disturbing the groups after it: the polygon format at
  // the end is still read.
  m.ReadFormats(Table({"<Angle", "{20 1 0 0 50 50}", ">", "<angle ", "{21 1 0 0 50 50}", ">", "<rightTriangle2",
                       "{22 1 0 0 50 50}", ">", "<polygon", "{1 1 0 0 50 50}", ">"}));
  EXPECT_EQ(m.FindFormat(kAngleKind, 20), nullptr);
  EXPECT_EQ(m.FindFormat(kAngleKind, 21), nullptr);
  EXPECT_EQ(m.FindFormat(kRightTriangleKind, 22), nullptr);
  EXPECT_NE(m.FindFormat(kPolygonKind, 1), nullptr) << "formats need no kind of the manager's";
  m.ReadSpecs(Table({"<polygon", "{1 sides 5}", "{2 range 1 1}", ">"}));
  // A concrete spec is made by the kind's prototype, which the polygon lacks here. A range needs
  // none, because it is the same class for every kind, so record 2 of the same group is kept.
  EXPECT_EQ(m.GetSpecs(kPolygonKind).Find(1), nullptr) << "no prototype reads the polygon's numbers";
  EXPECT_NE(m.GetSpecs(kPolygonKind).Find(2), nullptr);
  m.ReadOptions(Table({"<polygon", "{1 1 () { A } 0 0}", ">"}));
  EXPECT_EQ(m.FindOptions(kPolygonKind, 1), nullptr);
}

TEST_F(ModelTest, LoadsItsTablesFromTheirTextResources) {
  // A new manager leaves the fixture's records behind, so what is found below can only come from
  // the resources added here.
  KModelManager::DestroyManager();
  KModelManager& m = KModelManager::GetManager();
  // The kind is registered before loading because its concrete specs are made from its prototype;
  // loaded first, spec 5 would be skipped.
  modeltest::RegisterSegmentKind(m, kAngleKind);
  AddText(texttest::kText, 390000, Table({"<angle", "{5 382001 0 0 104 104}", ">"}));
  AddText(texttest::kText, 390001, Table({"<angle", "{5 point 1 2}", ">"}));
  AddText(texttest::kTex, 390003, Table({"<angle", "{5 383001 40 2 100 18 1}", ">"}));
  // No text was added for 390002, so the options table is the missing one. The load has to carry
  // on past it, since the layouts come after the options.
  m.LoadDefinitions(390000, 390001, 390002, 390003);
  EXPECT_EQ(m.GetTableIds(), (std::array<LONG, 4>{390000, 390001, 390002, 390003}));
  EXPECT_NE(m.FindFormat(kAngleKind, 5), nullptr);
  EXPECT_NE(m.GetSpecs(kAngleKind).Find(5), nullptr);
  EXPECT_TRUE(m.GetOptionsList(kAngleKind).Items().empty()) << "a missing table has no records";
  EXPECT_NE(m.FindLayout(kAngleKind, 5), nullptr) << "'TEX ' first, then 'TEXT'";
  m.LoadFormats(390000);
  EXPECT_EQ(m.GetFormats(kAngleKind).Items().size(), 2u) << "loading again appends";
}

TEST_F(ModelTest, ResolvesRangesAndSetsToConcreteSpecsDrawingAnewEachTime) {
  std::map<LONG, int> drawn;
  for (int i = 0; i < 600; ++i) {
    const KModelSpec* spec = Manager().ResolveSpec(kAngleKind, 9);
    ASSERT_NE(spec, nullptr);
    ++drawn[spec->GetId()];
  }
  ASSERT_EQ(drawn.size(), 3u) << "{9 range 2 4}: 2, 3 or 4";
  // Three different ids, each from 2 to 4, mean that both ends of the range came up as well as the
  // middle.
  for (const auto& [id, count] : drawn) {
    EXPECT_GE(id, 2);
    EXPECT_LE(id, 4);
    // In 600 draws each id is expected 200 times with a standard deviation of about 11.5. The
    // limit of 120 lies almost seven deviations below that, so an even draw practically never
    // fails here.
    EXPECT_GT(count, 120) << "about a third each";
  }
  // A set whose members are a spec and the range: followed on to a concrete spec.
  for (int i = 0; i < 50; ++i) {
    const KModelSpec* spec = Manager().ResolveSpec(kAngleKind, 10);
    ASSERT_NE(spec, nullptr);
    EXPECT_FALSE(spec->IsChoice());
  }
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 1)->GetId(), 1);
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 77), nullptr);
  EXPECT_EQ(Manager().ResolveSpec(kTriangleKind, 1), nullptr);
}

// One-member sets and ranges with equal ends leave nothing to chance, so each chain runs the same
// way every time: 50 leads to itself, 52 to 53 and back, 54 to an id without a record, 55 to 56
// and then to 1. Resolving has to give up after some number of steps, or the two loops would hang
// the page.
TEST_F(ModelTest, ASpecChainThatNeverEndsAnEmptySetAndAMissingMemberResolveToNone) {
  Manager().ReadSpecs(Table({"<angle", "{50 set 50 }", "{51 set }", "{52 set 53 }", "{53 range 52 52}",
                             "{54 set 99 }", "{55 range 56 56}", "{56 set 1 }", ">"}));
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 50), nullptr) << "{50 set 50 } stops";
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 51), nullptr) << "{51 set } draws among no members";
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 52), nullptr) << "a loop of two";
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 54), nullptr);
  EXPECT_EQ(Manager().ResolveSpec(kAngleKind, 55)->GetId(), 1) << "a short chain ends in its concrete spec";
}

// ChooseSpecId answers 0 both for a concrete spec and for a choice that drew id 0. Resolving by
// that number alone would take 60 and 61 for concrete specs and return the range or set itself;
// IsChoice and Choose keep the two cases apart.
TEST_F(ModelTest, ARangeOrSetThatDrawsIdZeroFollowsItInsteadOfStandingForItself) {
  Manager().ReadSpecs(Table({"<angle", "{0 point 1 1}", "{60 range 0 0}", "{61 set 0 }", "{62 range -1 0}", ">"}));
  for (LONG id : {60, 61}) {
    const KModelSpec* spec = Manager().ResolveSpec(kAngleKind, id);
    ASSERT_NE(spec, nullptr) << id;
    EXPECT_EQ(spec->GetId(), 0) << id;
    EXPECT_FALSE(spec->IsChoice()) << "never the range or set itself";
  }
  // Spec 62 draws -1 or 0 at random, so both outcomes are accepted in each round. What must not
  // come back is 62 itself.
  for (int i = 0; i < 20; ++i) {
    const KModelSpec* spec = Manager().ResolveSpec(kAngleKind, 62);
    EXPECT_TRUE(spec == nullptr || spec->GetId() == 0) << "spec -1 does not exist";
  }
}

TEST_F(ModelTest, MakesModelsFromReferencesAndTheLastInteractiveOneIsCurrent) {
  const CTextBuffer text("angle 1 2 3 rest");
  LONG position = 0;
  std::unique_ptr<KModel> first = Manager().CreateModel(text, position);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetKind(), kAngleKind);
  EXPECT_EQ(first->GetFormatId(), 1);
  EXPECT_EQ(first->GetSpecId(), 2);
  EXPECT_EQ(first->GetOptionsId(), 3);
  // The reference "angle 1 2 3" takes 11 characters and the space after it one more, which leaves
  // position on the "r" of "rest".
  EXPECT_EQ(position, 12) << "past the reference and its space";
  EXPECT_EQ(Manager().GetCurrentModel(), first.get());
  std::unique_ptr<KModel> second = Read("angle 1 1 1");
  EXPECT_EQ(Manager().GetCurrentModel(), second.get()) << "the one read last";
  std::unique_ptr<KModel> notInteractive = Read("angle 1 1 2");
  EXPECT_FALSE(notInteractive->IsInteractive());
  std::unique_ptr<KModel> noOptions = Read("angle 1 1 99");
  EXPECT_FALSE(noOptions->IsInteractive());
  // Neither a model whose options say not interactive nor one whose options record is missing may
  // displace the current model.
  EXPECT_EQ(Manager().GetCurrentModel(), second.get());
  // A keyword that names no kind makes no model and leaves the current one.
  const CTextBuffer unknown("Angle 1 1 1");
  LONG p = 0;
  EXPECT_EQ(Manager().CreateModel(unknown, p), nullptr);
  // Position still moves, here to the end of the 11 characters, although no model was made, so a
  // caller must test the returned pointer and not the position.
  EXPECT_EQ(p, unknown.GetLength());
  // The keyword is a known kind, unlike "Angle", but nothing was registered for it, which ends in
  // the same null.
  EXPECT_EQ(Read("polygon 1 1 1"), nullptr) << "a kind the manager has no maker of";
  EXPECT_EQ(Manager().GetCurrentModel(), second.get());
  CTextBuffer written;
  second->WriteReference(written);
  EXPECT_EQ(written.Compare("angle 1 1 1", 1), 1);
}

// The manager points to the current model without owning it, so a model that is deleted has to be
// forgotten or the pointer would dangle. The older interactive model is still alive here, yet it
// does not become current again.
TEST_F(ModelTest, ACurrentModelThatGoesIsNoLongerCurrent) {
  std::unique_ptr<KModel> first = Read("angle 1 1 1");
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  model->Show({0, 0});
  ASSERT_EQ(Manager().GetCurrentModel(), model.get());
  model.reset();
  EXPECT_EQ(Manager().GetCurrentModel(), nullptr);
  Manager().ShowSpecOnCurrentModel(2, 0);  // nothing to show it on
  first.reset();
  EXPECT_EQ(Manager().GetCurrentModel(), nullptr);
}

TEST_F(ModelTest, MakesAMonitorOfALayoutShowingTheDrawingsValueAndNoneForALayoutItLacks) {
  // With no column in its format the model makes no monitors of its own, so the one made below is
  // the only one on the drawing.
  std::unique_ptr<KModel> model = Read("angle 2 1 1");  // the format without monitors
  model->Show({0, 0});
  auto* lines = Segment(*model).Lines();
  ASSERT_NE(lines, nullptr);
  std::unique_ptr<KSmartMonitor> monitor = Manager().CreateMonitor(kAngleKind, 2, lines);
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->GetRect(), XRect(25, 2, 85, 18));
  EXPECT_EQ(monitor->GetSize(), XSize(45, 20));
  // The monitor joined after the model was shown, so the values are sent again to reach it.
  lines->BroadcastValues();
  EXPECT_EQ(monitor->GetText().GetText(), "1") << "value type 2: the spec id";
  EXPECT_EQ(Manager().CreateMonitor(kAngleKind, 7, lines), nullptr);
  EXPECT_EQ(Manager().CreateMonitor(kTriangleKind, 1, lines), nullptr);
  std::unique_ptr<KSmartMonitor> without = Manager().CreateMonitor(kAngleKind, 1, nullptr);
  ASSERT_NE(without, nullptr) << "a monitor without a drawing shows no value";
  EXPECT_EQ(without->GetText().GetText(), "");
}

TEST_F(ModelTest, KeptDrawingsComeBackToTheModelsReadAgainInTheirOrder) {
  // Spec 9 is a range, so this model also shows that the id once drawn is kept with the drawing
  // and not drawn again.
  std::unique_ptr<KModel> a = Read("angle 1 9 1");
  std::unique_ptr<KModel> gap = Read("angle 7 1 1");  // no format 7: no group, no drawing
  std::unique_ptr<KModel> b = Read("angle 1 1 1");
  a->Show({0, 0});
  b->Show({0, 200});
  const LONG aSpec = Segment(*a).Lines()->GetSpecId();
  // The child drags their free ends.
  Segment(*a).Lines()->end->MoveTo({100, 40});
  Segment(*b).Lines()->end->MoveTo({90, 250});
  // Leaving the page: keep, hide (the models go with the page text), stop keeping.
  Manager().SetKeepStates(1);
  // The queue holds no names, only places, so the order in which the models go must be the order
  // in which they are read again. These three leave a's state, an empty place and b's state.
  a.reset();
  gap.reset();
  b.reset();
  Manager().SetKeepStates(0);
  EXPECT_EQ(Manager().GetQueuedStateCount(), 3u) << "the model without a drawing takes an empty place";
  // With restore off nothing is handed out.
  EXPECT_EQ(Manager().TakeState(), nullptr);
  EXPECT_EQ(Manager().GetQueuedStateCount(), 3u);
  // Coming back: restore, read the page again in the same order, stop restoring.
  Manager().SetRestoreStates(1);
  a = Read("angle 1 9 1");
  // This read takes the empty place. Had the first gap queued nothing, it would take b's state
  // here and b would find the queue empty.
  gap = Read("angle 7 1 1");
  b = Read("angle 1 1 1");
  Manager().SetRestoreStates(0);
  EXPECT_EQ(Manager().GetQueuedStateCount(), 0u);
  // The concrete id is back as soon as the model is read, before it is shown; the saved drawing
  // waits as a pending state until Show uses it.
  EXPECT_EQ(a->GetSpecId(), aSpec) << "the range's draw comes back";
  EXPECT_TRUE(a->HasPendingState());
  EXPECT_FALSE(gap->HasPendingState()) << "the empty place gives no state";
  // Shown at the same points as before, so the dragged ends can be compared in the same
  // coordinates.
  a->Show({0, 0});
  b->Show({0, 200});
  EXPECT_EQ(Segment(*a).Lines()->end->GetPosition(), XPoint(100, 40));
  EXPECT_EQ(Segment(*b).Lines()->end->GetPosition(), XPoint(90, 250));
  EXPECT_FALSE(a->HasPendingState());
  // Keep off: a state handed in is deleted; the queue discarded with both switches.
  Manager().KeepState(std::make_unique<KModelState>());
  EXPECT_EQ(Manager().GetQueuedStateCount(), 0u);
  Manager().SetKeepStates(1);
  Manager().KeepState(std::make_unique<KModelState>());
  Manager().SetRestoreStates(1);
  // Both switches are on and a state is queued at this point, so the checks after it cover the
  // emptied queue and the cleared keep switch.
  Manager().DiscardStates();
  EXPECT_EQ(Manager().GetQueuedStateCount(), 0u);
  Manager().KeepState(std::make_unique<KModelState>());
  EXPECT_EQ(Manager().GetQueuedStateCount(), 0u) << "discarding clears the keep switch";
  EXPECT_EQ(Manager().TakeState(), nullptr);
}

// A page may hold more models than the queue has places. The extra ones get no state and start
// from their own reference.
TEST_F(ModelTest, AnEmptyQueueWhileRestoringGivesNoState) {
  Manager().SetRestoreStates(1);
  EXPECT_EQ(Manager().TakeState(), nullptr);
  std::unique_ptr<KModel> model = Read("angle 1 1 1");
  EXPECT_FALSE(model->HasPendingState());
}

}  // namespace
