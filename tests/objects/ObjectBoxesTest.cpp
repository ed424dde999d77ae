// Every object's boxes where it stands: the whole box and the inner boxes the play rules use, for
// each object class, in one table.
#include "objects/HeroObject.h"
#include "objects/MeteorObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PebbleObject.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One box of one object: how the object is made and placed and which box is read, and the box
// it must give.
struct BoxCase {
    std::string what;
    std::function<SDL_Rect(BaseEngine*)> box;
    int x, y, w, h;
};

// A box of an Object made at (0, 0) and then moved to (x, y).
template <class Object>
BoxCase Moved(const std::string& what, SDL_Rect (Object::*box)() const, int x, int y, SDL_Rect expected) {
    return {what + " at " + std::to_string(x) + "," + std::to_string(y),
            [box, x, y](BaseEngine* engine) {
                Object object(engine, 0, 0);
                object.MoveTo(x, y);
                return (object.*box)();
            },
            expected.x, expected.y, expected.w, expected.h};
}

}  // namespace

// Positions are kept in 16-bit fields: far out, the boxes' sums wrap like every such coordinate.
TEST(ObjectBoxes, FollowThePositionForEveryObject) {
    const std::vector<BoxCase> cases = {
        Moved<HeroObject>("hero box", &HeroObject::GetBox, 100, 200, {100, 200, 60, 75}),
        Moved<HeroObject>("hero box", &HeroObject::GetBox, -20, -40, {-20, -40, 60, 75}),
        Moved<HeroObject>("hero box", &HeroObject::GetBox, 32760, 32767, {32760, 32767, 60, 75}),
        Moved<HeroObject>("hero body", &HeroObject::GetBodyBox, 100, 200, {115, 215, 42, 56}),
        Moved<HeroObject>("hero body", &HeroObject::GetBodyBox, -20, -40, {-5, -25, 42, 56}),
        Moved<HeroObject>("hero body", &HeroObject::GetBodyBox, 32760, 32767, {-32761, -32754, 42, 56}),

        Moved<ObstacleObject>("bee box", &ObstacleObject::GetBox, 200, -40, {200, -40, 25, 25}),
        Moved<ObstacleObject>("bee box", &ObstacleObject::GetBox, 0, 0, {0, 0, 25, 25}),
        Moved<ObstacleObject>("bee box", &ObstacleObject::GetBox, 425, 639, {425, 639, 25, 25}),
        Moved<ObstacleObject>("bee box", &ObstacleObject::GetBox, -32768, 32767, {-32768, 32767, 25, 25}),
        Moved<ObstacleObject>("bee hit box", &ObstacleObject::GetHitBox, 200, -40, {200, -40, 25, 25}),
        Moved<ObstacleObject>("bee hit box", &ObstacleObject::GetHitBox, 0, 0, {0, 0, 25, 25}),
        Moved<ObstacleObject>("bee hit box", &ObstacleObject::GetHitBox, 425, 639, {425, 639, 25, 25}),
        Moved<ObstacleObject>("bee hit box", &ObstacleObject::GetHitBox, -32768, 32767, {-32768, 32767, 25, 25}),

        Moved<PebbleObject>("pebble box", &PebbleObject::GetBox, 100, 300, {100, 300, 89, 24}),
        Moved<PebbleObject>("pebble box", &PebbleObject::GetBox, -50, -200, {-50, -200, 89, 24}),
        Moved<PebbleObject>("pebble box", &PebbleObject::GetBox, 32767, 32766, {32767, 32766, 89, 24}),
        Moved<PebbleObject>("pebble landing", &PebbleObject::GetLandingBox, 100, 300, {102, 302, 85, 10}),
        Moved<PebbleObject>("pebble landing", &PebbleObject::GetLandingBox, -50, -200, {-48, -198, 85, 10}),
        Moved<PebbleObject>("pebble landing", &PebbleObject::GetLandingBox, 32767, 32766, {-32767, -32768, 85, 10}),

        Moved<MeteorObject>("meteor box", &MeteorObject::GetBox, -90, 32767, {-90, 32767, 182, 183}),
        {"meteor box where it was made",
         [](BaseEngine* engine) { return MeteorObject(engine, 10, -300).GetBox(); }, 10, -300, 182, 183},
        {"meteor box shifted down",
         [](BaseEngine* engine) {
             MeteorObject meteor(engine, 10, -300);
             meteor.ShiftDown(1000);
             return meteor.GetBox();
         },
         10, 700, 182, 183},
    };
    objtest::Stage stage;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.what);
        objtest::ExpectRect(c.box(&stage.engine), c.x, c.y, c.w, c.h);
    }
}
