// The play field's drawing order.
#include "game/PlayField.h"

std::vector<DisplayableObject*> PlayField::DrawingOrder() const {
    std::vector<DisplayableObject*> order;
    order.reserve(backgrounds.size() + meteors.size() + pebbles.size() + bees.size() + 2);
    for (const auto& background : backgrounds)
        if (background)
            order.push_back(background.get());
    for (const auto& meteor : meteors)
        order.push_back(meteor.get());
    for (const auto& pebble : pebbles)
        order.push_back(pebble.get());
    for (const auto& bee : bees)
        order.push_back(bee.get());
    if (hero)
        order.push_back(hero.get());
    if (dashboard)
        order.push_back(dashboard.get());
    return order;
}
