#pragma once
// Runs the tutorial: two guided moves on prepared boards, each lacking exactly the cells of one tray
// group, with every other square closed and the other groups untouchable. Both moves clear lines and
// score nothing; after the second the board opens and a fresh tray is dealt.
#include "engine/core/Routine.h"
#include "framework/singletons/SceneSingleton.h"
#include "game/GameTypes.h"

namespace game {

class BlockGroup;
class Course;

class CourseManager : public TamoFramework::SimpleSceneSingleton<CourseManager> {
public:
    engine::Ref<Course> course;
    engine::Ref<BlockGroup> blockGroup;  // the template of the demonstration copy
    engine::RoutineHandle _courseCor;

    // After the board is laid at game start: the first tutorial board when due; the demonstration always.
    void Inits();
    // Whether that tutorial is still to be played (making the overlay on the way).
    bool IsOnCourse(CourseType type);
    bool IsCoursePass(CourseType type) const;
    void PassCourse(CourseType type);
    // Restarts the demonstration of the current move.
    void CheckCourse();
    // After every put: advances the tutorial.
    void CheckCourseFinish();
    void CloseCourse();
    // The new-player packet, or the sign-in page, in the cash-reward edition.
    void ShowRedBorder();

private:
    engine::Routine DelayFirstCourse();
    engine::Routine DelaySpwan();
    void MakeCopy();
};

// The tutorial's verdicts for the board and the groups, as the game plays without a tutorial when the
// scene has no CourseManager.
bool OnFirstPutCourse();
bool FirstPutCoursePassed();

}  // namespace game
