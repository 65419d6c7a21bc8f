// Picking a point under the mouse and dragging it within its limits, on a 200 x 100 panel.
#include "editor/EditorFixture.h"

#include <vector>

namespace vl::test {
namespace {

// Each test starts from the default curve, where point k is at grid (10k, 100 - 10k), which is
// pixel (20k, 100 - 10k) on this panel. The request log is empty, so the opcodes seen later come
// from the test's own calls.
class Dragging : public EditorFixture {
  protected:
    Dragging() { load(defaultShapeText()); }
};

using Requests = std::vector<std::int32_t>;

TEST_F(Dragging, APressPicksPointFiveOnlyInsideItsHandle) {
    // Point 5 sits at pixel (100, 50); its handle spans 97..102 across and 47..52 down.
    struct Case {
        int x, y;
        bool hit;
    };
    // The misses lie one pixel beyond each of the four sides. The first of them follows a hit, so
    // it also shows that a miss clears the point picked before.
    const Case cases[] = {{100, 50, true},  {97, 47, true},   {102, 52, true}, {97, 52, true},
                          {103, 50, false}, {100, 53, false}, {96, 50, false}, {100, 46, false}};
    for (const Case& c : cases) {
        host.clear();
        press(c.x, c.y);
        EXPECT_EQ(editor->draggedPoint(), c.hit ? 5 : -1) << c.x << "," << c.y;
        if (c.hit) {
            ASSERT_EQ(host.opcodes(), Requests{18}) << c.x << "," << c.y;
            EXPECT_EQ(host.requests()[0].ptr, &panel);
            EXPECT_EQ(host.requests()[0].record, editor->hostRecord());
        } else {
            EXPECT_TRUE(host.requests().empty()) << c.x << "," << c.y;
        }
    }
}

TEST_F(Dragging, WhereHandlesOverlapThePointWithTheHigherIndexIsPicked) {
    // Points 3 and 4 both stand at -2 V, which is grid (30, 70) and so pixel (60, 70).
    load("(-5,-5)(-4,-4)(-3,-3)(-2,-2)(-2,-2)(0,0)(1,1)(2,2)(3,3)(4,4)(5,5)");
    press(60, 70);
    EXPECT_EQ(editor->draggedPoint(), 4);
}

TEST_F(Dragging, EveryPressStartsByDroppingTheDraggedPointWithoutARelease) {
    press(100, 50);
    host.clear();
    // No handle covers (150, 10): the nearest points are at (140, 30) and (160, 20). The press
    // alone has to drop point 5, and it makes no request because nothing new is picked.
    press(150, 10);
    EXPECT_EQ(editor->draggedPoint(), -1);
    EXPECT_TRUE(host.requests().empty());
}

TEST_F(Dragging, OneStepMovesPointFiveByThePointersStepAndWritesTheWholeText) {
    press(100, 50);
    host.clear();
    // Ten pixels right and five up are 5 grid units on each axis, since a unit is 2 pixels across
    // and 1 down. Point 5 goes from (50, 50) to (55, 45), written as 0.5 V on both axes. The
    // capture is asked about first (20), then come the write (6) and the repaint (0).
    move(110, 45);
    EXPECT_EQ(point(5).x, 55.0f);
    EXPECT_EQ(point(5).y, 45.0f);
    EXPECT_EQ(host.opcodes(), (Requests{20, 6, 0}));
    EXPECT_EQ(host.requests()[0].ptr, &panel);
    EXPECT_EQ(host.requests()[1].index, 0);
    EXPECT_EQ(
        host.pinText(),
        "(-5.0,-5.0)(-4.0,-4.0)(-3.0,-3.0)(-2.0,-2.0)(-1.0,-1.0)(0.5,0.5)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)");
}

TEST_F(Dragging, PointFiveStopsOneUnitShortOfItsNeighboursAndAtTheGridsTopAndBottom) {
    struct Case {
        int toX, toY;
        float x, y;
    };
    // The neighbours stand at x 40 and 60, which leaves 41 to 59 for point 5. Its y has no
    // neighbour limit, only the grid's 0 to 100.
    const Case cases[] = {
        {100 + 1000, 50, 59.0f, 50.0f},
        {100 - 1000, 50, 41.0f, 50.0f},
        {100, 50 - 1000, 50.0f, 0.0f},
        {100, 50 + 1000, 50.0f, 100.0f},
    };
    for (const Case& c : cases) {
        load(defaultShapeText());
        press(100, 50);
        move(c.toX, c.toY);
        EXPECT_EQ(point(5).x, c.x) << c.toX << "," << c.toY;
        EXPECT_EQ(point(5).y, c.y) << c.toX << "," << c.toY;
    }
}

TEST_F(Dragging, TheEndPointsArePinnedToTheGridEdgesWhateverTheTextSaid) {
    load("(-4,-5)(-4,-4)(-3,-3)(-2,-2)(-1,-1)(0,0)(1,1)(2,2)(3,3)(4,4)(4,5)");
    press(20, 100); // point 0 at grid (10, 100)
    ASSERT_EQ(editor->draggedPoint(), 0);
    // The pointer's x step is ignored and x jumps from 10 to 0, while y takes the step of 10 up
    // from 100 to 90.
    move(23, 90);
    EXPECT_EQ(point(0).x, 0.0f);
    EXPECT_EQ(point(0).y, 90.0f);
    move(60, 85);
    EXPECT_EQ(point(0).x, 0.0f) << "only y follows the pointer";
    EXPECT_EQ(point(0).y, 85.0f);

    press(180, 0); // point 10 at grid (90, 0)
    ASSERT_EQ(editor->draggedPoint(), 10);
    move(173, 20);
    EXPECT_EQ(point(10).x, 100.0f);
    EXPECT_EQ(point(10).y, 20.0f);
}

TEST_F(Dragging, WhenTheNeighboursLeaveNoRoomTheUpperLimitWins) {
    // Point 4 at x 50, point 5 at x 50, point 6 at x 51: limits 51 and 50 cross.
    load("(-5,-5)(-4,-4)(-3,-3)(-2,-2)(0,-1)(0,0)(0.1,1)(2,2)(3,3)(4,4)(5,5)");
    // The steps ask for 50.5, 49.5 and 50. All three must end at 50; if the lower limit were
    // applied last, they would end at 51.
    for (int step : {1, -1, 0}) {
        press(100, 50);
        ASSERT_EQ(editor->draggedPoint(), 5);
        move(100 + step, 50);
        EXPECT_EQ(point(5).x, 50.0f) << step;
    }
}

TEST_F(Dragging, AfterPassingALimitThePointFollowsTheBackwardStepAtOnce) {
    press(100, 50);
    move(130, 50); // would be 65, stops at 59
    EXPECT_EQ(point(5).x, 59.0f);
    // The step counts from the last pointer position: 4 pixels back from 130 is 2 units, so 59
    // becomes 57. Measured from the press at 100, the point would be wanted at 63 and would stay
    // stuck at 59.
    move(126, 50);
    EXPECT_EQ(point(5).x, 57.0f);
}

TEST_F(Dragging, WithoutTheCaptureOrADraggedPointMovesOnlyAsk) {
    move(120, 40);
    EXPECT_EQ(host.opcodes(), Requests{20}) << "no point dragged";
    press(100, 50);
    // With the capture gone the move stops after asking. The point stays picked, so dragging is
    // suspended, not ended.
    host.setCaptured(false);
    host.clear();
    move(120, 40);
    EXPECT_EQ(host.opcodes(), Requests{20}) << "capture not held";
    EXPECT_EQ(point(5).x, 50.0f);
    EXPECT_EQ(point(5).y, 50.0f);
    EXPECT_EQ(editor->draggedPoint(), 5);
}

TEST_F(Dragging, AReleaseWithoutTheCaptureKeepsTheDraggedPoint) {
    press(100, 50);
    host.setCaptured(false);
    host.clear();
    release(100, 50);
    // No 19 follows the query, since there is no capture to give back.
    EXPECT_EQ(host.opcodes(), Requests{20});
    EXPECT_EQ(editor->draggedPoint(), 5);
}

TEST_F(Dragging, AReleaseWithTheCaptureReleasesItAndRepaints) {
    press(100, 50);
    host.clear();
    // The release is far from the press, so a point that followed it would show a changed x.
    release(140, 10);
    EXPECT_EQ(host.opcodes(), (Requests{20, 19, 0}));
    EXPECT_EQ(host.requests()[1].ptr, &panel);
    EXPECT_EQ(editor->draggedPoint(), -1);
    EXPECT_EQ(point(5).x, 50.0f) << "the release position is not used";
}

TEST_F(Dragging, OnAPanelWithoutWidthOrHeightAStepLeavesThePointButStillWrites) {
    struct Case {
        std::int32_t w, h;
        int pressX, pressY;
        int picked;
    };
    // Without width every handle stands at x 0, without height at y 0.
    const Case cases[] = {{0, 100, 0, 50, 5}, {200, 0, 100, 0, 5}, {0, 0, 0, 0, 10}};
    for (const Case& c : cases) {
        load(defaultShapeText());
        PanelInfo flat{c.w, c.h};
        press(c.pressX, c.pressY, &flat);
        ASSERT_EQ(editor->draggedPoint(), c.picked) << c.w << "x" << c.h;
        host.clear();
        move(c.pressX + 10, c.pressY - 5, &flat);
        // One missing dimension stops both axes: on the 0 x 100 panel the pointer also moves 5
        // pixels up, yet y stays at 50.
        EXPECT_EQ(point(c.picked).x, 10.0f * c.picked) << c.w << "x" << c.h;
        EXPECT_EQ(point(c.picked).y, 100.0f - 10.0f * c.picked) << c.w << "x" << c.h;
        EXPECT_EQ(host.opcodes(), (Requests{20, 6, 0})) << c.w << "x" << c.h;
        EXPECT_EQ(host.pinText(), defaultShapeText());
    }
}

TEST_F(Dragging, MouseCallsWithoutAPanelDoNothing) {
    press(100, 50, nullptr);
    EXPECT_EQ(editor->draggedPoint(), -1);
    press(100, 50);
    host.clear();
    move(120, 40, nullptr);
    release(120, 40, nullptr);
    // Unlike a press on a panel, one without a panel does not drop the dragged point. The move and
    // release before it do not even ask about the capture.
    press(0, 0, nullptr);
    EXPECT_TRUE(host.requests().empty());
    EXPECT_EQ(editor->draggedPoint(), 5);
    EXPECT_EQ(point(5).x, 50.0f);
}

} // namespace
} // namespace vl::test
