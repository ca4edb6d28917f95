#pragma once
// The player's main unit: start-up (settings files, the dialogue, the
// command-line switches), the frame loop with its presentation, and the
// shutdown. The executable only calls playerMain; tests drive the pieces.
//
// Settings come from "data/music.txt" and "data/default.txt", then the
// dialogue, then the switches, later ones winning. A key missing from an
// existing settings file reads as 0.
//
// playerMain returns 0 when the dialogue was closed without "start" or the
// sequence ended (or the user quit), and non-zero when there is nothing to
// play (no scene list, no scene in it, "sceneplayer" other than 1, or no
// scene of the list readable; one line on the error stream says which), a
// PLAYER_... setting holds a value it cannot use (PlayerEnvironment.h), the
// dialogue could not run or its script stopped or ran out without starting
// (one line: what the window held, and the depth data/default.txt gave when
// no dialogue can start at it), no display could be reached, SDL could not
// start or no screen could be opened. A stop by SIGINT or SIGTERM never
// returns: playerMain installs StopSignal first, the run obeys it along the
// way, and playerMain once more at its end.
//
// With PLAYER_FRAME_DUMP naming a folder, every frame presented is also saved
// there as a BMP file (frame00000.bmp, ...; OpenGL frames read back before
// the swap). With PLAYER_FRAME_TIME set to n (1..10000), every frame lasts
// exactly n ms of frame time, however long it really takes.
//
// The globals below are the run's settings and objects; they live for the
// whole process. Main thread only.

#include "String.h"

#include <cstdint>
#include <functional>

class Engine3dMain;
class GadgetWindowSystem;
class Gadgets;
class Scroller2D;
class Twisted2D;

extern int SCRWIDTH;          // render size
extern int SCRHEIGHT;
extern int bpp;               // frame depth 8, 16 or 24
extern int scenePlayer;       // sequencer mode; 1 plays the scene list
extern int musicOption;       // 1 = play the music
extern int fullScreenWidth;   // display size
extern int fullScreenHeight;
extern bool openGL;
extern int musicFormat;       // 5 = WAV through SDL audio
extern Engine3dMain* engine3dMain;
extern Scroller2D* scroller2d;
extern Twisted2D* twisted2d;
extern String sampleWAWPath;  // the WAV music
extern String mp3Path, modPath, hvlPath, hvlSamplePath, samplePath;

// The values of main that are not globals.
struct MainOptions {
    bool fullScreen = false;
    bool depthBuffer = false;
    bool fps = false;
    int repeat = 0;
    int lightOption = 0;
    int mipMap = 1;
};

// The whole program. dialogue: the dialogue's window system; null takes
// the default one (scripted from PLAYER_CONFIG_SCRIPT when that is set).
int playerMain(int argc, char** argv, GadgetWindowSystem* dialogue = nullptr);

// Start-up steps, in the order playerMain takes them.
void resetMainGlobals();  // the values before the first start-up
void readMusicSettings();
void readDefaultSettings();
// Takes the dialogue's outcome; false when it ended the program (mode 0).
bool applyDialogue(Gadgets const& gadgets, MainOptions& options);
// An argument holding no switch text is named in one line on the error
// stream and otherwise ignored.
void applySwitches(int argc, char** argv, MainOptions& options);
// An overlay's switch file: on when the value of its last complete key/value
// pair is a non-zero integer.
bool overlayEnabled(const char* path);

void mainloop();
// False when a frame of the last mainloop could not be saved to
// PLAYER_FRAME_DUMP (said in one line then).
bool frameDumpsWhole();
// The twisted bar and the scroller over the frame, when the current scene
// has them; buffer null in OpenGL.
void drawOverlays(int* buffer, float frameTime, int width, int height);
void swapscreens(float frameTime);
// The OpenGL state of the run, for a window of width × height pixels.
void initOpenGL(int width, int height);
void generateOpenGLTextures();
// After the scenes are read: the overlays the settings switch on (each made
// once), every scene's palette with their pictures, the fonts, the textures.
void createOverlaysAndPalettes();
void exitprogram();
// The end of the run: exitprogram, the one-second pause, the music stopped
// (device closed before the WAV is freed), SDL shut down.
void shutdownPlayer();

// Test seams. playerTrace, when set, hears the steps of the loop, the
// presentation and the shutdown by name ("lock", "copy", "flip", ...);
// playerDelay replaces SDL_Delay when set.
extern std::function<void(const char*)> playerTrace;
extern std::function<void(uint32_t)> playerDelay;
