#include "LearnedControllers.h"

namespace dorva
{
    void LearnedControllers::assign (int controller, int parameter) noexcept
    {
        for (int c = 0; c < controllerCount; ++c)
            if (c != controller && slots[static_cast<std::size_t> (c)].load() == parameter)
                slots[static_cast<std::size_t> (c)].store (none);

        slots[static_cast<std::size_t> (controller)].store (static_cast<std::int8_t> (parameter));
    }

    void LearnedControllers::forget (int parameter) noexcept
    {
        for (auto& slot : slots)
            if (slot.load() == parameter)
                slot.store (none);

        if (armed.load() == parameter)
            armed.store (none);
    }

    int LearnedControllers::controllerOf (int parameter) const noexcept
    {
        for (int c = 0; c < controllerCount; ++c)
            if (slots[static_cast<std::size_t> (c)].load() == parameter && isParameterIndex (parameter))
                return c;

        return none;
    }

    int LearnedControllers::parameterOf (int controller) const noexcept
    {
        return isLearnable (controller) ? slots[static_cast<std::size_t> (controller)].load() : none;
    }

    LearnedControllers::Map LearnedControllers::map() const noexcept
    {
        Map copy {};

        for (int c = 0; c < controllerCount; ++c)
            copy[static_cast<std::size_t> (c)] = slots[static_cast<std::size_t> (c)].load();

        return copy;
    }

    void LearnedControllers::setMap (const Map& given) noexcept
    {
        std::array<bool, parameterCount> taken {};

        for (int c = 0; c < controllerCount; ++c)
        {
            const int parameter = given[static_cast<std::size_t> (c)];
            const bool usable = isLearnable (c) && isParameterIndex (parameter) && ! taken[static_cast<std::size_t> (parameter)];

            if (usable)
                taken[static_cast<std::size_t> (parameter)] = true;

            slots[static_cast<std::size_t> (c)].store (usable ? static_cast<std::int8_t> (parameter) : none);
        }
    }

    bool LearnedControllers::isEmpty() const noexcept
    {
        for (const auto& slot : slots)
            if (slot.load() != none)
                return false;

        return true;
    }

    int LearnedControllers::take (int controller) noexcept
    {
        if (! isLearnable (controller))
            return none;

        int parameter = armed.load();

        if (parameter != none && armed.compare_exchange_strong (parameter, none))
            assign (controller, parameter);

        return slots[static_cast<std::size_t> (controller)].load();
    }
}
