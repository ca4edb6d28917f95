// The player keeps its run in process-wide state: the display wrapper (its
// screen and quit counter), SDL itself, the loading-screen hook of the file
// layer, the OpenGL backend, the render settings, the test seams and the
// start-up globals. A run of the whole binary is one process, so every test
// ends with all of it as a fresh process has it: a test left with a quit
// counter of 1, a screen SDL has freed or a hook drawing into it would
// otherwise break the tests after it.
//
// The SDL drivers are the ones CTest chooses (dummy video, see
// SdlVideoCheck.h, and dummy audio) unless the environment names others, so
// the binary runs alike from CTest and by hand, with or without a display
// or sound device. Environment variables a test sets are put back as they
// were.
#include <gtest/gtest.h>

#include <SDL.h>

#include "Clock.h"
#include "Engine3dSettings.h"
#include "FileTools.h"
#include "Gl.h"
#include "Motor.h"
#include "SDL12.h"
#include "SdlVideoCheck.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

class PlayerStateReset : public ::testing::EmptyTestEventListener {
public:
    PlayerStateReset()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        for (const char* name : watched)
            saved.push_back(value(name));
    }

    void OnTestEnd(::testing::TestInfo const&) override
    {
        playerTrace = nullptr;
        playerDelay = nullptr;
        exitprogram();
        resetMainGlobals();
        FileTools::setLoadingProgressHook(nullptr);
        FileTools::resetStore();
        Clock::setSource({});
        Gl::use(nullptr);
        Engine3dSettings::getInstance()->reset();
        SDL_Quit();
        // SDL's screen is gone with SDL: the wrapper must not keep it.
        delete sdl12;
        sdl12 = nullptr;
        for (size_t i = 0; i < saved.size(); ++i) {
            if (saved[i])
                setenv(watched[i], saved[i]->c_str(), 1);
            else
                unsetenv(watched[i]);
        }
    }

private:
    static std::optional<std::string> value(const char* name)
    {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    }

    static constexpr const char* watched[] = {"SDL_VIDEODRIVER",    "SDL_AUDIODRIVER",    "SDL_DISKAUDIOFILE",
                                              "SDL_DISKAUDIODELAY", "PLAYER_CONFIG_SCRIPT", "PLAYER_FRAME_DUMP",
                                              "PLAYER_FRAME_TIME",  "PLAYER_FRAME_COPY"};
    std::vector<std::optional<std::string>> saved;
};

// Registered before main runs; gtest owns and deletes the listener.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new PlayerStateReset());
    return true;
}();

}  // namespace
