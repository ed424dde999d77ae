// Environment variables set for one scope of a test and put back as they were after it.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment() {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->wasSet)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    // Sets the variable, or removes it when value is null.
    void Set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved.push_back({name, old != nullptr, old != nullptr ? old : ""});
        if (value != nullptr)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    struct Saved {
        std::string name;
        bool wasSet = false;
        std::string value;
    };
    std::vector<Saved> saved;
};
