#pragma once
// The process-wide render settings record: the run options the player shell
// writes once at start-up and that images, meshes, items and scenes read each
// time they need one (nothing passes them around as arguments).
//
// getInstance() creates the record on first use and keeps it for the whole
// process; it never returns null. The working engine class Engine3d derives
// from this record, so Engine3d::getInstance() names the same object; a
// working engine instance carries its own copy of these fields, which nothing
// reads. Lives below the engine library so that import and every library
// above it can read the settings without including upward.
// Main thread only; the first call is not guarded against a second thread.

template <class T>
class ObjectLinkedList;
class LwoLoader;
class SGI;
class ScreenHandler;

class Engine3dSettings {
public:
    Engine3dSettings();
    ~Engine3dSettings() = default;
    Engine3dSettings(Engine3dSettings const&) = delete;
    Engine3dSettings& operator=(Engine3dSettings const&) = delete;

    static Engine3dSettings* getInstance();

    // Scalar settings back to the constructor's values; loads the sine and
    // cosine tables (only the first load of the process reads them).
    void reset();

    float getFps() const { return fps; }
    void setFps(float value) { fps = value; }

    int openGLMode = 0;           // 1 draw through OpenGL, 0 software rasterizer
    int lightOption = 0;          // default light option of every item: 0, 1 or 2
    int textureMemory = 0;        // budget for uploaded textures, megabytes
    unsigned char fire = 0;       // running scene's fire switch, copied every frame
    int mipMap = 1;               // non-zero: mip-map chains for square OpenGL textures
    int frameDepth = 0;           // bits per frame pixel: 8, 16 or 24 (32-bit words)
    int depthBuffer = 0;          // 1 z-buffer path, 0 depth-sorted path
    int backFaceCull = 1;         // default back-face flag of every item
    float frameTime = 0.0f;       // time step of the self-timed engine loop, ms
    float fps = 0.0f;
    // OpenGL: the window's size and the render size the scenes and the
    // loading screen lay out at, in pixels, 0 while unknown. A picture laid
    // out at another size than the window (a render size twice the
    // window's) is still drawn to scale over the window, as the software
    // path resamples its frame to the display.
    int windowWidth = 0;
    int windowHeight = 0;
    int layoutWidth = 0;
    int layoutHeight = 0;

    // The OpenGL view port of a part laid out at x, y, w × h: scaled by the
    // window's size over the layout's when both are known, else as given.
    struct ViewPort {
        int x, y, width, height;
    };
    ViewPort viewPort(int x, int y, int w, int h) const;

    // Shared resources as the loaders look for them here. The working engine
    // holds the real ones and hands them down, so in this record they stay
    // null unless a caller sets them; nothing here owns them.
    ObjectLinkedList<LwoLoader>* objectCache = nullptr;
    ObjectLinkedList<SGI>* imageList = nullptr;     // first image list
    ObjectLinkedList<SGI>* textureList = nullptr;   // second image list
    ScreenHandler* screenHandler = nullptr;

private:
    void setDefaults();
};
