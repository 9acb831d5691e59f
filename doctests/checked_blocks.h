#ifndef DOCS_CHECKED_BLOCKS_H
#define DOCS_CHECKED_BLOCKS_H

#include <string_view>

namespace lessons {

// A marked block of a page, "<!-- checked: KEY -->" before it, with the tests that read it.
struct CheckedBlock {
  std::string_view page;     // from the top of the tree
  std::string_view key;      // the KEY of its marker, written out whole
  std::string_view readers;  // the full names of the tests that read it, a blank between two
};

// Every marked block of every page, each with the tests that read it, one row a block. A block
// that carries a marker and has no row here, or a row whose block no page holds, fails
// CheckedBlocks.*, and a test that reads a block that its row does not name, or leaves one unread
// that its row names, fails itself. Grep a block's key to find its checks.
inline constexpr CheckedBlock kCheckedBlocks[] = {
    {"docs/lessons/1-what-virtual-changes.md", "run teardown",
     "Runs.OfTeardownIsWhatItPrints "
     "FirstLesson.AsksBeforeEachOutputAndFoldsIt "
     "Claims/Prose.StatesWhatItsBlocksShow/line_gone_without_virtual_doSomething "
     "Claims/Prose.StatesWhatItsBlocksShow/line_gone_without_virtual_destructor"},
    {"docs/lessons/1-what-virtual-changes.md", "apply do-something-not-virtual",
     "Experiments/Patches.ApplyAsTheirLessonShows/do_something_not_virtual "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/do_something_not_virtual"},
    {"docs/lessons/README.md", "apply without git",
     "Experiments/Patches.ApplyAsTheirLessonShows/do_something_not_virtual "
     "Experiments/Patches.ApplyAsTheirLessonShows/base_destructor_not_virtual "
     "Experiments/Patches.ApplyAsTheirLessonShows/base_constructor_calls_do_something "
     "Experiments/Patches.ApplyAsTheirLessonShows/mama_constructor_calls_show "
     "Experiments/Patches.ApplyAsTheirLessonShows/announcing_destructors "
     "Experiments/Patches.ApplyAsTheirLessonShows/inline_constructors "
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_without_override "
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_undefined"},
    {"docs/lessons/1-what-virtual-changes.md", "run do-something-not-virtual",
     "Experiments/Variants.RunAsTheLessonShows/DoSomethingRunsBasesVersionOnADerived "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/do_something_not_virtual "
     "FirstLesson.ShowsItsFirstExperimentsOutputWithinItsFirst80Lines "
     "FirstLesson.AsksBeforeEachOutputAndFoldsIt "
     "Claims/Prose.StatesWhatItsBlocksShow/line_gone_without_virtual_doSomething"},
    {"docs/lessons/1-what-virtual-changes.md", "patch do-something-not-virtual",
     "Experiments/Patches.ApplyAsTheirLessonShows/do_something_not_virtual"},
    {"docs/lessons/1-what-virtual-changes.md", "revert do-something-not-virtual",
     "Experiments/Patches.ApplyAsTheirLessonShows/do_something_not_virtual "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/do_something_not_virtual"},
    {"docs/lessons/1-what-virtual-changes.md", "command default_argument",
     "Rule.TakesTheDefaultArgumentFromThePointersClassAndTheFunctionFromTheObjects"},
    {"docs/lessons/1-what-virtual-changes.md", "default_argument",
     "Rule.TakesTheDefaultArgumentFromThePointersClassAndTheFunctionFromTheObjects "
     "Claims/Prose.StatesWhatItsBlocksShow/default_argument "
     "FirstLesson.AsksBeforeEachOutputAndFoldsIt "
     "Claims/Prose.StatesWhatItsBlocksShow/typeid_name"},
    {"docs/lessons/1-what-virtual-changes.md", "snippet vtable_model",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Claims/Prose.StatesWhatItsBlocksShow/exercise_table "
     "UnreadBlocks.DISABLED_AreLeftUnreadByThisTestOnPurpose"},
    {"docs/lessons/1-what-virtual-changes.md", "command vtable_model",
     "Model.CallsEachObjectsOwnShowThroughItsTable"},
    {"docs/lessons/1-what-virtual-changes.md", "vtable_model",
     "Model.CallsEachObjectsOwnShowThroughItsTable"},
    {"docs/lessons/1-what-virtual-changes.md", "command tables of teardown",
     "ClassDump.ShowsTheTablesOfTeardownsClasses"},
    {"docs/lessons/1-what-virtual-changes.md", "vtable Base",
     "ClassDump.ShowsTheTablesOfTeardownsClasses "
     "ClassDump.ShowsTheSizesAndWhereTheHiddenPointerPoints "
     "ClassDump.ShowsTheSameSlotsInBasesAndDerivedsTablesAndInGdb "
     "Picture.DrawsTheTablesOfBaseAndDerivedAsTheClassDumpHasThem "
     "MachineCode.TeardownCallsDoSomethingAndTheDeletingDestructorThroughTheTable "
     "Claims/Prose.StatesWhatItsBlocksShow/doSomethings_slot "
     "Claims/Prose.StatesWhatItsBlocksShow/deleting_destructor_call "
     "Claims/Prose.StatesWhatItsBlocksShow/base_constructors_slot"},
    {"docs/lessons/1-what-virtual-changes.md", "vtable Derived",
     "ClassDump.ShowsTheTablesOfTeardownsClasses "
     "ClassDump.ShowsTheSameSlotsInBasesAndDerivedsTablesAndInGdb "
     "Picture.DrawsTheTablesOfBaseAndDerivedAsTheClassDumpHasThem "
     "Claims/Prose.StatesWhatItsBlocksShow/gdb_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/destructors_slots"},
    {"docs/lessons/asides/sizes-and-padding.md", "command sizes of teardown",
     "ClassDump.ShowsTheSizesAndWhereTheHiddenPointerPoints"},
    {"docs/lessons/asides/sizes-and-padding.md", "sizes of teardown",
     "ClassDump.ShowsTheSizesAndWhereTheHiddenPointerPoints "
     "Claims/Prose.StatesWhatItsBlocksShow/sizes "
     "Claims/Prose.StatesWhatItsBlocksShow/sizes_in_the_picture "
     "Claims/Prose.StatesWhatItsBlocksShow/own_class_table_once_built "
     "Claims/Prose.StatesWhatItsBlocksShow/address_point "
     "Claims/Prose.StatesWhatItsBlocksShow/doSomethings_slot "
     "Claims/Prose.StatesWhatItsBlocksShow/destructors_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/deleting_destructor_call"},
    {"docs/lessons/asides/sizes-and-padding.md", "command padding",
     "Sizes.OfAClassWithAVirtualFunctionAndAnIntArePaddedToItsAlignment"},
    {"docs/lessons/asides/sizes-and-padding.md", "padding",
     "Sizes.OfAClassWithAVirtualFunctionAndAnIntArePaddedToItsAlignment "
     "Claims/Prose.StatesWhatItsBlocksShow/padding"},
    {"docs/lessons/1-what-virtual-changes.md", "picture Base and Derived",
     "Picture.DrawsTheTablesOfBaseAndDerivedAsTheClassDumpHasThem "
     "Picture.DrawsEachObjectPointingToItsTablesAddressPoint "
     "Picture.DrawsOnlyTheDeletingDestructorAsGivingTheStorageBack"},
    {"docs/lessons/asides/call-cost.md", "command call cost",
     "Cost.IsWhatCachegrindCountsOfACallThroughTheTableAndOfOneInlined"},
    {"docs/lessons/asides/call-cost.md", "call cost",
     "Cost.IsWhatCachegrindCountsOfACallThroughTheTableAndOfOneInlined "
     "Claims/Prose.StatesWhatItsBlocksShow/cost"},
    {"docs/lessons/1-what-virtual-changes.md", "command exercise vtable_model",
     "Model.RunsChildsShowForAnObjectThatPointsToChildsTable "
     "Claims/Prose.StatesWhatItsBlocksShow/exercise_table"},
    {"docs/lessons/1-what-virtual-changes.md", "exercise vtable_model",
     "Model.RunsChildsShowForAnObjectThatPointsToChildsTable "
     "Claims/Prose.StatesWhatItsBlocksShow/exercise_table"},
    {"docs/lessons/2-deleting-through-a-base.md", "apply base-destructor-not-virtual",
     "Experiments/Patches.ApplyAsTheirLessonShows/base_destructor_not_virtual "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_destructor_not_virtual "
     "Claims/Prose.StatesWhatItsBlocksShow/build_warning_lines"},
    {"docs/lessons/2-deleting-through-a-base.md", "run base-destructor-not-virtual",
     "Experiments/Variants.RunAsTheLessonShows/WritesNoLineOfDerivedsDestructor "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_destructor_not_virtual "
     "Claims/Prose.StatesWhatItsBlocksShow/line_gone_without_virtual_destructor"},
    {"docs/lessons/2-deleting-through-a-base.md", "command memcheck",
     "WithoutVirtual.LosesTheBufferUnderMemcheck"},
    {"docs/lessons/2-deleting-through-a-base.md", "memcheck",
     "WithoutVirtual.LosesTheBufferUnderMemcheck "
     "Claims/Prose.StatesWhatItsBlocksShow/block_given_back "
     "Claims/Prose.StatesWhatItsBlocksShow/aside_block_given_back"},
    {"docs/lessons/2-deleting-through-a-base.md", "patch base-destructor-not-virtual",
     "Experiments/Patches.ApplyAsTheirLessonShows/base_destructor_not_virtual"},
    {"docs/lessons/2-deleting-through-a-base.md", "command tables without a virtual destructor",
     "ClassDump.ShowsNoSlotForADestructorThatIsNotVirtual"},
    {"docs/lessons/2-deleting-through-a-base.md", "tables without a virtual destructor",
     "ClassDump.ShowsNoSlotForADestructorThatIsNotVirtual"},
    {"docs/lessons/asides/address-sanitizer.md", "command ~Base without virtual",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_Base_without_virtual "
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_Base_without_virtual"},
    {"docs/lessons/asides/address-sanitizer.md", "g++ ~Base without virtual",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_Base_without_virtual"},
    {"docs/lessons/asides/address-sanitizer.md", "clang++ ~Base without virtual",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_Base_without_virtual"},
    {"docs/lessons/2-deleting-through-a-base.md", "revert base-destructor-not-virtual",
     "Experiments/Patches.ApplyAsTheirLessonShows/base_destructor_not_virtual "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_destructor_not_virtual"},
    {"docs/lessons/2-deleting-through-a-base.md", "snippet delete_through_child",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/delete_through_child"},
    {"docs/lessons/asides/address-sanitizer.md", "command delete_through_child",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/delete_through_child "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/delete_through_child"},
    {"docs/lessons/asides/address-sanitizer.md", "diagnostics delete_through_child",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/delete_through_child"},
    {"docs/lessons/2-deleting-through-a-base.md", "apply announcing-destructors",
     "Experiments/Patches.ApplyAsTheirLessonShows/announcing_destructors "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/announcing_destructors"},
    {"docs/lessons/2-deleting-through-a-base.md", "run announcing-destructors",
     "Experiments/Variants.RunAsTheLessonShows/RunsTheDestructorsOfTheObjectsOwnClass "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/announcing_destructors"},
    {"docs/lessons/2-deleting-through-a-base.md", "patch announcing-destructors",
     "Experiments/Patches.ApplyAsTheirLessonShows/announcing_destructors"},
    {"docs/lessons/2-deleting-through-a-base.md", "command run delete_through_child",
     "OneLevelDown.DeletingAGrandChildThroughAChildRunsChildsDestructorAlone"},
    {"docs/lessons/2-deleting-through-a-base.md", "run delete_through_child",
     "OneLevelDown.DeletingAGrandChildThroughAChildRunsChildsDestructorAlone "
     "Claims/Prose.StatesWhatItsBlocksShow/destructor_alone"},
    {"docs/lessons/2-deleting-through-a-base.md", "command mend delete_through_child",
     "OneLevelDown.AVirtualChildDestructorRunsGrandChildsFirst"},
    {"docs/lessons/2-deleting-through-a-base.md", "mend delete_through_child",
     "OneLevelDown.AVirtualChildDestructorRunsGrandChildsFirst "
     "Claims/Prose.StatesWhatItsBlocksShow/mended_destructors"},
    {"docs/lessons/2-deleting-through-a-base.md", "command unique_mama",
     "UniquePointers.ToMamaStopAtMamasProtectedDestructor"},
    {"docs/lessons/2-deleting-through-a-base.md", "diagnostics unique_mama",
     "UniquePointers.ToMamaStopAtMamasProtectedDestructor"},
    {"docs/lessons/2-deleting-through-a-base.md", "command run shared_mama",
     "OneLevelDown.ASharedPointerToMamaMadeByMakeSharedDestroysAChildAsAChild"},
    {"docs/lessons/2-deleting-through-a-base.md", "run shared_mama",
     "OneLevelDown.ASharedPointerToMamaMadeByMakeSharedDestroysAChildAsAChild"},
    {"docs/lessons/2-deleting-through-a-base.md", "revert announcing-destructors",
     "Experiments/Patches.ApplyAsTheirLessonShows/announcing_destructors "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/announcing_destructors"},
    {"docs/lessons/2-deleting-through-a-base.md", "command exercise memcheck",
     "WithoutVirtual.LosesNothingForABase"},
    {"docs/lessons/2-deleting-through-a-base.md", "exercise memcheck",
     "WithoutVirtual.LosesNothingForABase "
     "Claims/Prose.StatesWhatItsBlocksShow/exercise_answer"},
    {"docs/lessons/3-in-the-machine.md", "command gdb",
     "Gdb.ShowsTheHiddenPointerOfALiveDerivedAndTheTableItPointsTo "
     "Gdb.ShowsTheProgramsOwnLinesAfterThePromptAtATerminal"},
    {"docs/lessons/3-in-the-machine.md", "gdb",
     "Gdb.ShowsTheHiddenPointerOfALiveDerivedAndTheTableItPointsTo "
     "Gdb.ShowsTheProgramsOwnLinesAfterThePromptAtATerminal "
     "ClassDump.ShowsTheSameSlotsInBasesAndDerivedsTablesAndInGdb "
     "Picture.DrawsOnlyTheDeletingDestructorAsGivingTheStorageBack "
     "Claims/Prose.StatesWhatItsBlocksShow/gdb_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/gdb_address_point "
     "Claims/Prose.StatesWhatItsBlocksShow/destructors_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/deleting_destructor_call "
     "Claims/Prose.StatesWhatItsBlocksShow/gdbs_first_destructor"},
    {"docs/lessons/3-in-the-machine.md", "command nm",
     "Nm.ListsThreeDestructorsOfDerivedOfWhichTwoAreOneFunction"},
    {"docs/lessons/3-in-the-machine.md", "nm",
     "Nm.ListsThreeDestructorsOfDerivedOfWhichTwoAreOneFunction"},
    {"docs/lessons/3-in-the-machine.md", "command c++filt destructors",
     "Cxxfilt.ReadsTheMangledNamesBack"},
    {"docs/lessons/3-in-the-machine.md", "c++filt destructors", "Cxxfilt.ReadsTheMangledNamesBack"},
    {"docs/lessons/3-in-the-machine.md", "command objdump teardown",
     "MachineCode.IsWhatTheLessonShowsOfEachMain"},
    {"docs/lessons/3-in-the-machine.md", "objdump teardown",
     "MachineCode.IsWhatTheLessonShowsOfEachMain "
     "MachineCode/InstructionTables.HoldTheLinesOfTheMachineCodeAbove/teardown_main"},
    {"docs/lessons/3-in-the-machine.md", "command objdump lineage",
     "MachineCode.IsWhatTheLessonShowsOfEachMain"},
    {"docs/lessons/3-in-the-machine.md", "objdump lineage",
     "MachineCode.IsWhatTheLessonShowsOfEachMain "
     "MachineCode/InstructionTables.HoldTheLinesOfTheMachineCodeAbove/lineage_main"},
    {"docs/lessons/3-in-the-machine.md", "command objdump Child::Child",
     "MachineCode.ChildsConstructorStoresTheAddressPointOfItsTable"},
    {"docs/lessons/3-in-the-machine.md", "objdump Child::Child",
     "MachineCode.ChildsConstructorStoresTheAddressPointOfItsTable "
     "MachineCode/InstructionTables.HoldTheLinesOfTheMachineCodeAbove/child_constructor"},
    {"docs/lessons/3-in-the-machine.md", "snippet known_class",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/3-in-the-machine.md", "command known_class",
     "MachineCode.CallsDirectlyWhereItKnowsTheClassAndWithoutOptimisationOnlyThere"},
    {"docs/lessons/3-in-the-machine.md", "assembly known_class",
     "MachineCode.CallsDirectlyWhereItKnowsTheClassAndWithoutOptimisationOnlyThere"},
    {"docs/lessons/3-in-the-machine.md", "apply inline-constructors",
     "Experiments/Patches.ApplyAsTheirLessonShows/inline_constructors "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/inline_constructors"},
    {"docs/lessons/3-in-the-machine.md", "command objdump inline-constructors",
     "MachineCode.IsWhatTheLessonShowsOfLineagesMainWithTheConstructorsInTheHeader"},
    {"docs/lessons/3-in-the-machine.md", "objdump inline-constructors",
     "MachineCode.IsWhatTheLessonShowsOfLineagesMainWithTheConstructorsInTheHeader"},
    {"docs/lessons/asides/guessing-the-class.md", "patch inline-constructors",
     "Experiments/Patches.ApplyAsTheirLessonShows/inline_constructors"},
    {"docs/lessons/3-in-the-machine.md", "revert inline-constructors",
     "Experiments/Patches.ApplyAsTheirLessonShows/inline_constructors "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/inline_constructors"},
    {"docs/lessons/3-in-the-machine.md", "command exercise gdb",
     "Gdb.ShowsAGrandChildsHiddenPointerInItsMamaPart"},
    {"docs/lessons/3-in-the-machine.md", "exercise gdb",
     "Gdb.ShowsAGrandChildsHiddenPointerInItsMamaPart "
     "Claims/Prose.StatesWhatItsBlocksShow/grandchilds_address_point "
     "Claims/Prose.StatesWhatItsBlocksShow/grandchilds_parts "
     "Claims/Prose.StatesWhatItsBlocksShow/grandchilds_size"},
    {"docs/lessons/4-what-each-keyword-buys.md", "snippet new_mama",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/new_mama"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command new_mama",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/new_mama "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/new_mama"},
    {"docs/lessons/4-what-each-keyword-buys.md", "diagnostics new_mama",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/new_mama"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command tables of lineage",
     "ClassDump.ShowsTheTablesOfLineagesClasses"},
    {"docs/lessons/4-what-each-keyword-buys.md", "vtable Mama",
     "ClassDump.ShowsTheTablesOfLineagesClasses "
     "Claims/Prose.StatesWhatItsBlocksShow/shows_entry "
     "Claims/Prose.StatesWhatItsBlocksShow/lineages_slots"},
    {"docs/lessons/4-what-each-keyword-buys.md", "vtable Child",
     "ClassDump.ShowsTheTablesOfLineagesClasses "
     "MachineCode.LineageCallsShowThroughTheTableOnlyAndOnce "
     "MachineCode.GppCallsShowDirectlyWhereMainSeesTheObjectsBuilt "
     "Claims/Prose.StatesWhatItsBlocksShow/childs_address_point "
     "Claims/Prose.StatesWhatItsBlocksShow/shows_slot "
     "Claims/Prose.StatesWhatItsBlocksShow/shows_entry "
     "Claims/Prose.StatesWhatItsBlocksShow/lineages_slots"},
    {"docs/lessons/4-what-each-keyword-buys.md", "vtable GrandChild",
     "ClassDump.ShowsTheTablesOfLineagesClasses "
     "Claims/Prose.StatesWhatItsBlocksShow/shows_slot "
     "Claims/Prose.StatesWhatItsBlocksShow/grandchilds_address_point "
     "Claims/Prose.StatesWhatItsBlocksShow/shows_entry "
     "Claims/Prose.StatesWhatItsBlocksShow/lineages_slots"},
    {"docs/lessons/4-what-each-keyword-buys.md", "snippet delete_through_mama",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/delete_through_mama"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command delete_through_mama",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/delete_through_mama "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/delete_through_mama"},
    {"docs/lessons/4-what-each-keyword-buys.md", "diagnostics delete_through_mama",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/delete_through_mama"},
    {"docs/lessons/4-what-each-keyword-buys.md", "snippet override_mismatch",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/override_mismatch"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command override_mismatch",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/override_mismatch "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/override_mismatch"},
    {"docs/lessons/4-what-each-keyword-buys.md", "diagnostics override_mismatch",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/override_mismatch"},
    {"docs/lessons/4-what-each-keyword-buys.md", "apply child-show-without-override",
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_without_override "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "child_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "run child-show-without-override",
     "Experiments/Variants.RunAsTheLessonShows/ChildsShowOverridesWithoutSayingSo "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "child_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command show without override",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_show_without_override "
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "g++ show without override",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "clang++ show without override",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "patch child-show-without-override",
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "revert child-show-without-override",
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_without_override "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "child_show_without_override"},
    {"docs/lessons/4-what-each-keyword-buys.md", "snippet derive_from_grandchild",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/derive_from_grandchild"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command derive_from_grandchild",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/derive_from_grandchild "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/derive_from_grandchild"},
    {"docs/lessons/4-what-each-keyword-buys.md", "diagnostics derive_from_grandchild",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/derive_from_grandchild"},
    {"docs/lessons/4-what-each-keyword-buys.md", "command exercise override",
     "Exercises.OnlyClangWarnsOfAShowThatHidesMamasWithoutOverride "
     "Claims/Prose.StatesWhatItsBlocksShow/exercise_override_compilers "
     "Claims/Prose.StatesWhatItsBlocksShow/gpp_hidden_warning"},
    {"docs/lessons/4-what-each-keyword-buys.md", "exercise override",
     "Exercises.OnlyClangWarnsOfAShowThatHidesMamasWithoutOverride "
     "Claims/Prose.StatesWhatItsBlocksShow/exercise_override_compilers"},
    {"docs/lessons/5-construction-and-destruction.md", "apply base-constructor-calls-do-something",
     "Experiments/Patches.ApplyAsTheirLessonShows/base_constructor_calls_do_something "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_constructor_calls_do_something"},
    {"docs/lessons/5-construction-and-destruction.md", "run base-constructor-calls-do-something",
     "Experiments/Variants.RunAsTheLessonShows/AVirtualCallInBasesConstructorReachesBasesVersion "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_constructor_calls_do_something "
     "Claims/Prose.StatesWhatItsBlocksShow/virtual_call_while_built"},
    {"docs/lessons/5-construction-and-destruction.md", "patch base-constructor-calls-do-something",
     "Experiments/Patches.ApplyAsTheirLessonShows/base_constructor_calls_do_something"},
    {"docs/lessons/5-construction-and-destruction.md", "command clang++ Base::Base",
     "MachineCode.ClangCallsDoSomethingThroughTheTableInBasesConstructorAndGppDoesNot"},
    {"docs/lessons/5-construction-and-destruction.md", "clang++ Base::Base",
     "MachineCode.ClangCallsDoSomethingThroughTheTableInBasesConstructorAndGppDoesNot "
     "Claims/Prose.StatesWhatItsBlocksShow/base_constructors_slot"},
    {"docs/lessons/5-construction-and-destruction.md", "revert base-constructor-calls-do-something",
     "Experiments/Patches.ApplyAsTheirLessonShows/base_constructor_calls_do_something "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_constructor_calls_do_something"},
    {"docs/lessons/5-construction-and-destruction.md", "command tables stored",
     "MachineCode.ConstructorAndDestructorStoreTheirOwnTablesInTurn"},
    {"docs/lessons/5-construction-and-destruction.md", "tables stored",
     "MachineCode.ConstructorAndDestructorStoreTheirOwnTablesInTurn "
     "Picture.ShowsTheHiddenPointerMovingAsTheMachineCodeStoresIt"},
    {"docs/lessons/5-construction-and-destruction.md", "picture a life",
     "Picture.ShowsTheHiddenPointerMovingAsTheMachineCodeStoresIt"},
    {"docs/lessons/5-construction-and-destruction.md", "apply mama-constructor-calls-show",
     "Experiments/Patches.ApplyAsTheirLessonShows/mama_constructor_calls_show "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "mama_constructor_calls_show"},
    {"docs/lessons/5-construction-and-destruction.md", "command pure virtual call",
     "PureVirtualCall.EndsTheProgramWithTheRuntimesMessage"},
    {"docs/lessons/5-construction-and-destruction.md", "pure virtual call",
     "PureVirtualCall.EndsTheProgramWithTheRuntimesMessage "
     "Claims/Prose.StatesWhatItsBlocksShow/abort_status"},
    {"docs/lessons/5-construction-and-destruction.md", "patch mama-constructor-calls-show",
     "Experiments/Patches.ApplyAsTheirLessonShows/mama_constructor_calls_show"},
    {"docs/lessons/5-construction-and-destruction.md", "revert mama-constructor-calls-show",
     "Experiments/Patches.ApplyAsTheirLessonShows/mama_constructor_calls_show "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "mama_constructor_calls_show"},
    {"docs/lessons/5-construction-and-destruction.md", "snippet slicing",
     "SnippetFiles.AreWhatTheLessonsShow "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/slicing"},
    {"docs/lessons/5-construction-and-destruction.md", "command slicing",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/slicing "
     "Keywords/Snippets.CompileWithoutAWarningOnceCorrected/slicing"},
    {"docs/lessons/5-construction-and-destruction.md", "diagnostics slicing",
     "Keywords/Snippets.GetExactlyTheErrorsAndWarningsShown/slicing"},
    {"docs/lessons/5-construction-and-destruction.md", "command objdump D0",
     "MachineCode.TheDeletingDestructorGivesBackTheSizeOfItsClass"},
    {"docs/lessons/5-construction-and-destruction.md", "objdump D0",
     "MachineCode.TheDeletingDestructorGivesBackTheSizeOfItsClass "
     "MachineCode/InstructionTables.HoldTheLinesOfTheMachineCodeAbove/deleting_destructor "
     "Claims/Prose.StatesWhatItsBlocksShow/clangs_deleting_destructor"},
    {"docs/lessons/5-construction-and-destruction.md",
     "exercise base-constructor-calls-do-something",
     "Experiments/Variants.RunAsTheLessonShows/ABaseIsABaseFromItsConstructorToItsDestructor "
     "Experiments/InALearnersTree.BuildsRunsAndTakesBackAsTheLessonShows/"
     "base_constructor_calls_do_something "
     "Claims/Prose.StatesWhatItsBlocksShow/a_base_from_start_to_end"},
    {"docs/lessons/6-where-the-table-lives.md", "command tables in mama.cpp.o",
     "Linker.NamesTheTableOfAClassWhoseKeyFunctionIsNeverDefined "
     "ObjectFiles.OfTheKeyFunctionsHoldTheTables"},
    {"docs/lessons/6-where-the-table-lives.md", "tables in mama.cpp.o",
     "ObjectFiles.OfTheKeyFunctionsHoldTheTables "
     "Claims/Prose.StatesWhatItsBlocksShow/weak_tables_of_gpp"},
    {"docs/lessons/6-where-the-table-lives.md", "command clang++ tables in mama.o",
     "ObjectFiles.OfClangHoldTheKeyFunctionsTablesAsOrdinaryData "
     "Claims/Prose.StatesWhatItsBlocksShow/ordinary_tables_of_clangpp "
     "Claims/Prose.StatesWhatItsBlocksShow/clangs_first_store_dropped"},
    {"docs/lessons/6-where-the-table-lives.md", "clang++ tables in mama.o",
     "ObjectFiles.OfClangHoldTheKeyFunctionsTablesAsOrdinaryData "
     "Claims/Prose.StatesWhatItsBlocksShow/ordinary_tables_of_clangpp "
     "Claims/Prose.StatesWhatItsBlocksShow/clangs_first_store_dropped"},
    {"docs/lessons/6-where-the-table-lives.md", "snippet key_function",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/6-where-the-table-lives.md", "command key_function",
     "ObjectFiles.HoldTheTableWhereTheFirstVirtualFunctionThatIsNotInlineIsDefined"},
    {"docs/lessons/6-where-the-table-lives.md", "key_function",
     "ObjectFiles.HoldTheTableWhereTheFirstVirtualFunctionThatIsNotInlineIsDefined"},
    {"docs/lessons/6-where-the-table-lives.md", "command key_function without inline",
     "ObjectFiles.HoldTheTableWhereTheFirstVirtualFunctionThatIsNotInlineIsDefined"},
    {"docs/lessons/6-where-the-table-lives.md", "key_function without inline",
     "ObjectFiles.HoldTheTableWhereTheFirstVirtualFunctionThatIsNotInlineIsDefined "
     "Claims/Prose.StatesWhatItsBlocksShow/weak_tables_of_gpp "
     "Claims/Prose.StatesWhatItsBlocksShow/weak_and_ordinary_without_inline"},
    {"docs/lessons/6-where-the-table-lives.md", "patch child-show-undefined",
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_undefined"},
    {"docs/lessons/6-where-the-table-lives.md", "apply child-show-undefined",
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_undefined "
     "Linker.NamesTheTableOfAClassWhoseKeyFunctionIsNeverDefined"},
    {"docs/lessons/6-where-the-table-lives.md", "build child-show-undefined",
     "Linker.NamesTheTableOfAClassWhoseKeyFunctionIsNeverDefined "
     "Claims/Prose.StatesWhatItsBlocksShow/key_functions_line"},
    {"docs/lessons/6-where-the-table-lives.md", "tables in mama.cpp.o without Child::show",
     "Linker.NamesTheTableOfAClassWhoseKeyFunctionIsNeverDefined"},
    {"docs/lessons/6-where-the-table-lives.md", "revert child-show-undefined",
     "Experiments/Patches.ApplyAsTheirLessonShows/child_show_undefined "
     "Linker.NamesTheTableOfAClassWhoseKeyFunctionIsNeverDefined"},
    {"docs/lessons/6-where-the-table-lives.md", "command exercise unoptimised object files",
     "ObjectFiles.WithoutOptimisationHoldATableOfMamaWhereTheConstructorsAre"},
    {"docs/lessons/6-where-the-table-lives.md", "exercise unoptimised object files",
     "ObjectFiles.WithoutOptimisationHoldATableOfMamaWhereTheConstructorsAre "
     "Claims/Prose.StatesWhatItsBlocksShow/mamas_table_unoptimised"},
    {"docs/lessons/6-where-the-table-lives.md", "command exercise tables in lineage",
     "ObjectFiles.OfTheProgramHoldNoTableOfMama"},
    {"docs/lessons/6-where-the-table-lives.md", "exercise tables in lineage",
     "ObjectFiles.OfTheProgramHoldNoTableOfMama "
     "Claims/Prose.StatesWhatItsBlocksShow/mamas_table_optimised"},
    {"docs/lessons/asides/address-sanitizer.md", "command address sanitizer",
     "WithoutVirtual.DeletesTheWrongTypeUnderAddressSanitizerAfterItsOwnLines"},
    {"docs/lessons/asides/address-sanitizer.md", "address sanitizer",
     "WithoutVirtual.DeletesTheWrongTypeUnderAddressSanitizerAfterItsOwnLines "
     "Claims/Prose.StatesWhatItsBlocksShow/asan_sizes"},
    {"docs/lessons/asides/address-sanitizer.md", "command delete without virtual",
     "MachineCode.GppHandsOperatorDeleteTheSizeOfABaseAndClangNone"},
    {"docs/lessons/asides/address-sanitizer.md", "g++ delete without virtual",
     "MachineCode.GppHandsOperatorDeleteTheSizeOfABaseAndClangNone "
     "Claims/Prose.StatesWhatItsBlocksShow/size_told "
     "Claims/Prose.StatesWhatItsBlocksShow/aside_size_told"},
    {"docs/lessons/asides/address-sanitizer.md", "clang++ delete without virtual",
     "MachineCode.GppHandsOperatorDeleteTheSizeOfABaseAndClangNone "
     "Claims/Prose.StatesWhatItsBlocksShow/size_told"},
    {"docs/lessons/asides/address-sanitizer.md", "command libstdc++ operator delete",
     "MachineCode.LibstdcxxsOperatorDeleteDropsTheSizeOnTheWayToFree"},
    {"docs/lessons/asides/address-sanitizer.md", "libstdc++ operator delete",
     "MachineCode.LibstdcxxsOperatorDeleteDropsTheSizeOnTheWayToFree "
     "Claims/Prose.StatesWhatItsBlocksShow/library_free"},
    {"docs/lessons/asides/buffering-under-gdb.md", "command gdb continue",
     "Gdb.PassesTheProgramsLinesOnAtItsEndWhenOutputIsAPipe"},
    {"docs/lessons/asides/buffering-under-gdb.md", "gdb continue",
     "Gdb.PassesTheProgramsLinesOnAtItsEndWhenOutputIsAPipe"},
    {"docs/lessons/asides/casting-down.md", "snippet wrong_downcast",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/asides/casting-down.md", "command wrong_downcast",
     "Sanitizer.ReportsTheWrongCastDownWhereDynamicCastGivesANullPointer"},
    {"docs/lessons/asides/casting-down.md", "wrong_downcast",
     "Sanitizer.ReportsTheWrongCastDownWhereDynamicCastGivesANullPointer "
     "Claims/Prose.StatesWhatItsBlocksShow/dynamic_cast_gives"},
    {"docs/lessons/asides/ctype-facet.md", "command objdump lineage facet",
     "MachineCode.LineageWidensTheLineFeedFromTheFacetsCacheOrElseThroughItsTable"},
    {"docs/lessons/asides/ctype-facet.md", "objdump lineage facet",
     "MachineCode.LineageWidensTheLineFeedFromTheFacetsCacheOrElseThroughItsTable "
     "MachineCode/InstructionTables.HoldTheLinesOfTheMachineCodeAbove/lineage_facet "
     "Claims/Prose.StatesWhatItsBlocksShow/facets_slot "
     "Claims/Prose.StatesWhatItsBlocksShow/facets_slot_in_the_table "
     "Claims/Prose.StatesWhatItsBlocksShow/line_feed"},
    {"docs/lessons/asides/ctype-facet.md", "snippet widen_calls",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/asides/ctype-facet.md", "command widen_calls",
     "Facet.OfLibstdcxxWidensOneCharacterThroughTheTableOnlyOnce"},
    {"docs/lessons/asides/ctype-facet.md", "widen_calls",
     "Facet.OfLibstdcxxWidensOneCharacterThroughTheTableOnlyOnce "
     "Claims/Prose.StatesWhatItsBlocksShow/cache_entries "
     "Claims/Prose.StatesWhatItsBlocksShow/widened_once"},
    {"docs/lessons/asides/ctype-facet.md", "command widen_calls libc++",
     "Facet.OfLibcxxWidensEachCharacterThroughTheTable"},
    {"docs/lessons/asides/ctype-facet.md", "widen_calls libc++",
     "Facet.OfLibcxxWidensEachCharacterThroughTheTable"},
    {"docs/lessons/asides/ctype-facet.md", "snippet end_line",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/asides/ctype-facet.md", "command end_line",
     "MachineCode.EndingALineTestsTheFacetsSlotBeforeItCallsThroughIt"},
    {"docs/lessons/asides/ctype-facet.md", "assembly end_line",
     "MachineCode.EndingALineTestsTheFacetsSlotBeforeItCallsThroughIt "
     "Claims/Prose.StatesWhatItsBlocksShow/facets_slot "
     "Claims/Prose.StatesWhatItsBlocksShow/facets_slot_in_the_table "
     "Claims/Prose.StatesWhatItsBlocksShow/line_feed"},
    {"docs/lessons/asides/guessing-the-class.md", "command flto",
     "MachineCode.LinkTimeOptimisationCallsEachShowDirectly"},
    {"docs/lessons/asides/guessing-the-class.md", "flto",
     "MachineCode.LinkTimeOptimisationCallsEachShowDirectly"},
    {"docs/lessons/asides/guessing-the-class.md", "snippet likely_class",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/asides/guessing-the-class.md", "command likely_class",
     "MachineCode.GuessesTheOneClassWhoseShowItSees"},
    {"docs/lessons/asides/guessing-the-class.md", "assembly likely_class",
     "MachineCode.GuessesTheOneClassWhoseShowItSees"},
    {"docs/lessons/asides/microsoft-abi.md", "command microsoft tables of lineage",
     "MicrosoftAbi.LaysOutLineagesTablesAsTheAsideShows"},
    {"docs/lessons/asides/microsoft-abi.md", "microsoft tables of lineage",
     "MicrosoftAbi.LaysOutLineagesTablesAsTheAsideShows "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_shows_index "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_pure_slot"},
    {"docs/lessons/asides/microsoft-abi.md", "command libc++ headers",
     "MicrosoftAbi.LaysOutTeardownsTablesWithOneDestructorSlot "
     "MicrosoftAbi.DeletesThroughTwoSlotsUnderItaniumsAndOneSlotAndAFlagUnderMicrosofts "
     "MicrosoftAbi.GivesTheSizesOfBaseAndDerivedOn32And64BitWindows"},
    {"docs/lessons/asides/microsoft-abi.md", "command microsoft tables of teardown",
     "MicrosoftAbi.LaysOutTeardownsTablesWithOneDestructorSlot"},
    {"docs/lessons/asides/microsoft-abi.md", "microsoft tables of teardown",
     "MicrosoftAbi.LaysOutTeardownsTablesWithOneDestructorSlot "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_destructor_slot_count"},
    {"docs/lessons/asides/microsoft-abi.md", "snippet destructor_calls",
     "SnippetFiles.AreWhatTheLessonsShow"},
    {"docs/lessons/asides/microsoft-abi.md", "command itanium destructor calls",
     "MicrosoftAbi.DeletesThroughTwoSlotsUnderItaniumsAndOneSlotAndAFlagUnderMicrosofts"},
    {"docs/lessons/asides/microsoft-abi.md", "itanium destructor calls",
     "MicrosoftAbi.DeletesThroughTwoSlotsUnderItaniumsAndOneSlotAndAFlagUnderMicrosofts "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_destructor_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_destructor_slot_count"},
    {"docs/lessons/asides/microsoft-abi.md", "command microsoft destructor calls",
     "MicrosoftAbi.DeletesThroughTwoSlotsUnderItaniumsAndOneSlotAndAFlagUnderMicrosofts"},
    {"docs/lessons/asides/microsoft-abi.md", "microsoft destructor calls",
     "MicrosoftAbi.DeletesThroughTwoSlotsUnderItaniumsAndOneSlotAndAFlagUnderMicrosofts "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_destructor_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/scalar_deleting_flag"},
    {"docs/lessons/asides/microsoft-abi.md", "command microsoft record layouts",
     "MicrosoftAbi.GivesTheSizesOfBaseAndDerivedOn32And64BitWindows"},
    {"docs/lessons/asides/microsoft-abi.md", "microsoft record layouts",
     "MicrosoftAbi.GivesTheSizesOfBaseAndDerivedOn32And64BitWindows "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_sizes "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_destructor_slots "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_table_symbols "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_pure_slot"},
    {"docs/lessons/asides/microsoft-abi.md", "command microsoft object file of lineage",
     "MicrosoftAbi.WritesEachTableIntoTheObjectFileThatNeedsIt"},
    {"docs/lessons/asides/microsoft-abi.md", "microsoft object file of lineage",
     "MicrosoftAbi.WritesEachTableIntoTheObjectFileThatNeedsIt "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_table_symbols "
     "Claims/Prose.StatesWhatItsBlocksShow/microsoft_pure_slot"},
    {"docs/lessons/asides/override-when-the-base-changes.md",
     "command doSomething with only virtual out",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_doSomething_with_only_virtual_out "
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_doSomething_with_only_virtual_out"},
    {"docs/lessons/asides/override-when-the-base-changes.md",
     "g++ doSomething with only virtual out",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_doSomething_with_only_virtual_out"},
    {"docs/lessons/asides/override-when-the-base-changes.md",
     "clang++ doSomething with only virtual out",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_doSomething_with_only_virtual_out"},
    {"docs/lessons/asides/override-when-the-base-changes.md", "command ~Base with only virtual out",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_Base_with_only_virtual_out "
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_Base_with_only_virtual_out"},
    {"docs/lessons/asides/override-when-the-base-changes.md", "g++ ~Base with only virtual out",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_Base_with_only_virtual_out"},
    {"docs/lessons/asides/override-when-the-base-changes.md", "clang++ ~Base with only virtual out",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_Base_with_only_virtual_out"},
    {"docs/lessons/asides/pure-virtual-calls.md", "command show unqualified",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_show_unqualified "
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_show_unqualified"},
    {"docs/lessons/asides/pure-virtual-calls.md", "g++ show unqualified",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/gpp_show_unqualified"},
    {"docs/lessons/asides/pure-virtual-calls.md", "clang++ show unqualified",
     "Experiments/CompilerOutputs.AreWhatTheLessonShows/clangpp_show_unqualified"},
    {"docs/lessons/asides/pure-virtual-calls.md", "pure virtual call with libc++",
     "PureVirtualCall.EndsTheProgramWithTheRuntimesMessage"},
    {"docs/platforms.md", "msys2 build", "Platforms.BuildOnWindowsAsTheQuickStartBuildsOnLinux"},
};

}  // namespace lessons

#endif  // DOCS_CHECKED_BLOCKS_H
