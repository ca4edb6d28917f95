#pragma once
// Writer of LightWave scene files (LWSC version 1 or 3) for tests and the
// sample-data generator. A scene is stated as plain structs; LwsWriter lays
// them out in the order LightWave writes its sections: header block, objects
// (each with its bones), ambient light, lights, camera, backdrop.
//
// Values are written in the file's own units, as given: version 1 gives key
// times in frames, angles in degrees and light colours 0..255; version 3
// gives key times in seconds, angles in radians and colours 0..1. Numbers are
// written in the shortest plain decimal form that reads back to the same
// double (never with an exponent). Nothing is checked: odd scenes are wanted
// too, and extraLines carry any unknown entry or plug-in block verbatim.

#include <optional>
#include <string>
#include <vector>

struct LwsKey {
    double value = 0.0;
    double time = 0.0;  // seconds (version 3) or frame (version 1)
    // Version 3 span type (0 TCB, 1 Hermite, 2 Bezier, 3 linear, 4 stepped);
    // version 1 writes the linear flag 1 for span type 3, else 0.
    int spanType = 0;
    double tension = 0.0;
    double continuity = 0.0;
    double bias = 0.0;
};

// One channel of a motion: 0..2 position X, Y, Z; 3..5 heading, pitch,
// bank; 6..8 size X, Y, Z.
struct LwsEnvelope {
    int channel = 0;
    std::vector<LwsKey> keys;
    int pre = 1;   // version 3 "Behaviors" pre and post
    int post = 1;
    int keyCount = -1;  // key count word written; -1: keys.size()
};

struct LwsMotion {
    // Version 3: written in this order, each as one "Channel" envelope.
    // Version 1: key k of every channel shares the frame, span type and TCB of
    // key k of the first envelope that has one; a channel without an envelope
    // (or without a key k) writes its last key's value, or 0 (1 for sizes).
    std::vector<LwsEnvelope> envelopes;
    int channelCount = 9;   // version 3 "NumChannels", version 1 count word
    int keyCount = -1;      // version 1 key count word; -1: the longest envelope
    std::string name = "(unnamed)";  // version 1 word after the motion keyword
    int endBehavior = 1;    // version 1 "EndBehavior" after the block; -1: none

    // Nine envelopes of one key each at time 0; sizes 1.
    static LwsMotion still(double x = 0, double y = 0, double z = 0, double heading = 0, double pitch = 0,
                           double bank = 0);
    // The envelope of a channel, added (without keys) when missing.
    LwsEnvelope& channel(int index);
};

struct LwsBone {
    std::string name = "Bone";
    std::string active = "1";  // "BoneActive" word
    double restPosition[3] = {0, 0, 0};
    double restDirection[3] = {0, 0, 0};
    double restLength = 1.0;
    double strength = 1.0;
    std::optional<LwsMotion> motion;  // "BoneMotion"
    // Word after the bone's parent entry; empty: its object (the owner).
    std::string parentWord;
    bool writeParent = true;
    std::vector<std::string> extraLines;  // after "BoneStrength"
};

struct LwsObject {
    enum class Kind { LoadObject, LoadObjectLayer, Null };
    Kind kind = Kind::LoadObjectLayer;
    // Object path as the file gives it ("Objects/cube.lwo" in version 3,
    // "Objects\\cube.lwo" in version 1); a null object's name.
    std::string path;
    int layer = 1;  // "LoadObjectLayer" only
    std::optional<LwsMotion> motion;  // "ObjectMotion"
    std::optional<std::vector<double>> pivot;  // "PivotPosition" x y z, after the motion
    // Index (from 0) of the parent object: "ParentObject n + 1" in version 1,
    // "ParentItem 1" + n as 7 hex digits in version 3. -1: no parent entry.
    int parent = -1;
    std::string parentWord;  // written instead when not empty
    std::vector<LwsBone> bones;
    std::vector<std::string> extraLines;  // right after the load line
};

struct LwsLight {
    std::string name = "Light";
    std::optional<std::vector<double>> schematicPosition;  // 2 values before "LightMotion"
    LwsMotion motion = LwsMotion::still();
    double colour[3] = {1, 1, 1};  // 0..1 in version 3, 0..255 in version 1
    double intensity = 1.0;        // "LightIntensity" (3) / "LgtIntensity" (1)
    int type = 0;                  // 0 distant, 1 point, 2 spot
    std::vector<std::string> extraLines;  // after "LightType"
};

struct LwsCamera {
    std::string name = "Camera";  // version 3 "CameraName"; version 1 uses motion.name
    LwsMotion motion = LwsMotion::still();
    std::optional<double> zoomFactor = 3.2;
    std::vector<std::string> extraLines;  // after "ZoomFactor"
};

struct LwsScene {
    int version = 3;
    bool crlf = false;
    int firstFrame = 1;
    int lastFrame = 60;
    int previewFirstFrame = 0;
    int previewLastFrame = 60;
    std::optional<double> framesPerSecond = 30.0;
    std::vector<std::string> headerLines;  // after the header block
    std::vector<LwsObject> objects;
    std::optional<std::vector<double>> ambientColour;  // r g b
    std::optional<double> ambientIntensity;  // "AmbientIntensity" (3) / "AmbIntensity" (1)
    std::vector<LwsLight> lights;
    std::optional<LwsCamera> camera;
    std::optional<std::vector<double>> backdropColour;  // "BackdropColor" r g b (0..1)
    std::vector<std::string> trailerLines;  // last
};

class LwsWriter {
public:
    // The whole file text; every line ends in LF, or CR LF with crlf.
    static std::string text(LwsScene const& scene);
    // Writes text(scene) to path, creating parent folders; true on success.
    static bool write(std::string const& path, LwsScene const& scene);
    // A scene of only a camera, previewed from 0 to lastFrame.
    static std::string cameraOnly(int lastFrame);
    // Shortest plain decimal form of a value ("0.25", "900", "-1.5").
    static std::string number(double value);
};
