#include "TestProgram.h"

#include "DisplayCheck.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <iostream>

namespace dorva
{
    namespace
    {
        std::atomic<bool> displayOpened { false };
        std::atomic<int> expectedAssertionScopes { 0 };

        // JUCE writes an assertion that fails to the current logger when JUCE_LOG_ASSERTIONS is on
        // (the build does so in Debug).
        class AssertionsFailTests final : public juce::Logger
        {
        public:
            void logMessage (const juce::String& message) override
            {
                std::cerr << message << std::endl;
                if (message.startsWith ("JUCE Assertion failure") && expectedAssertionScopes.load() == 0)
                    ADD_FAILURE() << message;
            }
        };

        // A home folder in the temporary folder, named so that the many test programs CTest
        // starts at once never share one; HOME points at it while the object lives, and the
        // folders a desktop may name apart from it (configuration, caches) follow it there.
        class ProgramHome
        {
        public:
            ProgramHome()
                : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("dorva-test-home-" + juce::Uuid().toString()))
            {
                made = ! folder.exists() && folder.createDirectory()
                       && setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1) == 0;

                for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME" })
                    unsetenv (name);
            }

            ~ProgramHome() { folder.deleteRecursively(); }

            ProgramHome (const ProgramHome&) = delete;
            ProgramHome& operator= (const ProgramHome&) = delete;

            bool made = false;

        private:
            juce::File folder;
        };
    }

    bool displayAvailable() { return displayOpened.load(); }

    ExpectedAssertions::ExpectedAssertions() { expectedAssertionScopes.fetch_add (1); }
    ExpectedAssertions::~ExpectedAssertions() { expectedAssertionScopes.fetch_sub (1); }

    int runTestProgram (int argc, char** argv)
    {
        const ProgramHome home; // before JUCE looks at anything under ~
        if (! home.made)
        {
            std::cerr << "could not make a home folder in the temporary folder" << std::endl;
            return 1;
        }

        AssertionsFailTests logger;
        juce::Logger::setCurrentLogger (&logger);

        int status = 0;
        {
            const DisplayCheck display; // before JUCE opens the display, and open while it runs
            displayOpened.store (display.opened());

            const juce::ScopedJuceInitialiser_GUI juce;
            ::testing::InitGoogleTest (&argc, argv);
            status = RUN_ALL_TESTS();
        }

        juce::Logger::setCurrentLogger (nullptr);
        return status;
    }
}
