/*
 * Turns an LwsScene into LightWave scene text line by line. text() writes the header block, then
 * hands each object (with its bones), the ambient entries, each light, the camera and the backdrop
 * to helpers that all append to one Lines buffer. The buffer is joined at the end with LF or CR
 * LF. Each helper picks its version-1 or version-3 keywords from the version passed down. motion()
 * chooses between the version-3 layout, with one Channel envelope block per channel, and the
 * version-1 block, where the nine channel values of a key share one line. Every number goes
 * through number(), and write() stores the finished text through DataFileWriter::write.
 */
#include "LwsWriter.h"

#include "DataFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

// Collects lines and joins them with the scene's line end.
class Lines {
public:
    void add(std::string line) { lines.push_back(std::move(line)); }
    void addAll(std::vector<std::string> const& more) { lines.insert(lines.end(), more.begin(), more.end()); }
    // Every line, including the last, gets a line end, and an empty line becomes a blank line in
    // the file.
    std::string join(bool crlf) const
    {
        std::string out;
        for (std::string const& line : lines) {
            out += line;
            out += crlf ? "\r\n" : "\n";
        }
        return out;
    }

private:
    std::vector<std::string> lines;
};

std::string num(double value)
{
    return LwsWriter::number(value);
}

// Values are separated by single spaces with none at either end: {1, 0.5} gives "1 0.5".
std::string numbers(std::vector<double> const& values)
{
    std::string out;
    for (double value : values) {
        if (!out.empty())
            out += ' ';
        out += num(value);
    }
    return out;
}

// "1" + index as 7 hex digits: the version-3 item number of an object.
std::string objectItem(int index)
{
    char text[16];
    // The mask keeps the index to 28 bits, so the text is always 8 characters: index 0 gives
    // "10000000" and index 26 gives "100001a".
    std::snprintf(text, sizeof text, "1%07x", static_cast<unsigned>(index) & 0xFFFFFFFu);
    return text;
}

// Returns the first envelope for that channel, or null when there is none; motionBlock1 then
// writes the channel's default value.
LwsEnvelope const* envelopeOf(LwsMotion const& motion, int channel)
{
    for (LwsEnvelope const& envelope : motion.envelopes)
        if (envelope.channel == channel)
            return &envelope;
    return nullptr;
}

void motionBlock3(Lines& out, LwsMotion const& motion)
{
    out.add("NumChannels " + std::to_string(motion.channelCount));
    for (LwsEnvelope const& envelope : motion.envelopes) {
        out.add("Channel " + std::to_string(envelope.channel));
        out.add("{ Envelope");
        // A keyCount of 0 or more is written as the count word even when it differs from the
        // number of keys written.
        const int count = envelope.keyCount >= 0 ? envelope.keyCount : static_cast<int>(envelope.keys.size());
        out.add("  " + std::to_string(count));
        for (LwsKey const& key : envelope.keys)
            out.add("  Key " + num(key.value) + " " + num(key.time) + " " + std::to_string(key.spanType) + " " +
                    num(key.tension) + " " + num(key.continuity) + " " + num(key.bias) + " 0 0 0");
        out.add("  Behaviors " + std::to_string(envelope.pre) + " " + std::to_string(envelope.post));
        out.add("}");
    }
}

// The words after a version-1 motion keyword: name, channel count, key
// count, then per key the nine values and the frame/linear/TCB line.
void motionBlock1(Lines& out, std::string const& keyword, LwsMotion const& motion)
{
    out.add(keyword + " " + motion.name);
    out.add("  " + std::to_string(motion.channelCount));
    int longest = 0;
    for (LwsEnvelope const& envelope : motion.envelopes)
        longest = std::max(longest, static_cast<int>(envelope.keys.size()));
    // Only longest decides how many key lines follow; the count word can be overridden to differ
    // from it.
    out.add("  " + std::to_string(motion.keyCount >= 0 ? motion.keyCount : longest));
    for (int k = 0; k < longest; ++k) {
        // Because k is below longest, at least one envelope has a key k, so shared is never null
        // when it is used below.
        LwsKey const* shared = nullptr;
        for (LwsEnvelope const& envelope : motion.envelopes)
            if (static_cast<int>(envelope.keys.size()) > k) {
                shared = &envelope.keys[static_cast<size_t>(k)];
                break;
            }
        std::vector<double> values;
        for (int channel = 0; channel < 9; ++channel) {
            LwsEnvelope const* envelope = envelopeOf(motion, channel);
            // Position and rotation channels (0..5) default to 0, and size channels (6..8) default
            // to 1.
            double value = channel >= 6 ? 1.0 : 0.0;
            if (envelope != nullptr && !envelope->keys.empty())
                value = envelope->keys[std::min(static_cast<size_t>(k), envelope->keys.size() - 1)].value;
            values.push_back(value);
        }
        out.add("  " + numbers(values));
        // Only span type 3 gives the linear flag "1"; any other type gives "0".
        out.add("  " + num(shared->time) + " " + (shared->spanType == 3 ? "1" : "0") + " " + num(shared->tension) +
                " " + num(shared->continuity) + " " + num(shared->bias));
    }
    if (motion.endBehavior >= 0)
        out.add("EndBehavior " + std::to_string(motion.endBehavior));
}

void motion(Lines& out, int version, std::string const& keyword, LwsMotion const& m)
{
    if (version == 1) {
        motionBlock1(out, keyword, m);
    } else {
        // In version 3 the keyword stands alone on its line, and the NumChannels block follows.
        out.add(keyword);
        motionBlock3(out, m);
    }
}

std::string parentKeyword(int version)
{
    return version == 1 ? "ParentObject " : "ParentItem ";
}

std::string parentOfObject(int version, int index)
{
    // Version 1 counts objects from 1, so index 0 gives "1"; version 3 gives the item number
    // "10000000".
    return version == 1 ? std::to_string(index + 1) : objectItem(index);
}

void bone(Lines& out, int version, int owner, LwsBone const& b)
{
    out.add("AddBone");
    out.add("BoneName " + b.name);
    out.add("ShowBone 1 -1");
    out.add("BoneActive " + b.active);
    out.add("BoneRestPosition " + numbers({b.restPosition[0], b.restPosition[1], b.restPosition[2]}));
    out.add("BoneRestDirection " + numbers({b.restDirection[0], b.restDirection[1], b.restDirection[2]}));
    out.add("BoneRestLength " + num(b.restLength));
    out.add("ScaleBoneStrength 1");
    out.add("BoneStrength " + num(b.strength));
    out.addAll(b.extraLines);
    if (b.motion)
        motion(out, version, "BoneMotion", *b.motion);
    if (b.writeParent)
        out.add(parentKeyword(version) + (b.parentWord.empty() ? parentOfObject(version, owner) : b.parentWord));
    out.add("");
}

void object(Lines& out, int version, int index, LwsObject const& o)
{
    switch (o.kind) {
    case LwsObject::Kind::LoadObject:
        out.add("LoadObject " + o.path);
        break;
    case LwsObject::Kind::LoadObjectLayer:
        out.add("LoadObjectLayer " + std::to_string(o.layer) + " " + o.path);
        break;
    case LwsObject::Kind::Null:
        out.add("AddNullObject " + o.path);
        break;
    }
    out.addAll(o.extraLines);
    if (o.motion)
        motion(out, version, "ObjectMotion", *o.motion);
    if (o.pivot)
        out.add("PivotPosition " + numbers(*o.pivot));
    // parentWord takes precedence over the parent index; with neither set, no parent line is
    // written.
    if (!o.parentWord.empty())
        out.add(parentKeyword(version) + o.parentWord);
    else if (o.parent >= 0)
        out.add(parentKeyword(version) + parentOfObject(version, o.parent));
    out.add("");
    // Bones follow the object's blank line, and each is given this object's index as its owner.
    for (LwsBone const& b : o.bones)
        bone(out, version, index, b);
}

void light(Lines& out, int version, LwsLight const& l)
{
    out.add("AddLight");
    out.add("LightName " + l.name);
    out.add("ShowLight 0 5");
    if (l.schematicPosition)
        out.add("SchematicPosition " + numbers(*l.schematicPosition));
    motion(out, version, "LightMotion", l.motion);
    out.add("LightColor " + numbers({l.colour[0], l.colour[1], l.colour[2]}));
    out.add((version == 1 ? "LgtIntensity " : "LightIntensity ") + num(l.intensity));
    out.add("LightType " + std::to_string(l.type));
    out.addAll(l.extraLines);
    out.add("");
}

void camera(Lines& out, int version, LwsCamera const& c)
{
    // A version-1 camera has no AddCamera or CameraName line, so its block starts at ShowCamera.
    if (version != 1) {
        out.add("AddCamera");
        out.add("CameraName " + c.name);
    }
    out.add("ShowCamera 1 2");
    motion(out, version, "CameraMotion", c.motion);
    if (c.zoomFactor)
        out.add("ZoomFactor " + num(*c.zoomFactor));
    out.addAll(c.extraLines);
    out.add("");
}

}  // namespace

LwsMotion LwsMotion::still(double x, double y, double z, double heading, double pitch, double bank)
{
    LwsMotion motion;
    // Size channels get 1, so the item keeps its scale.
    const double values[9] = {x, y, z, heading, pitch, bank, 1, 1, 1};
    for (int channel = 0; channel < 9; ++channel) {
        LwsEnvelope envelope;
        envelope.channel = channel;
        // Only the value is given, so the key's time, span type and TCB values stay 0.
        envelope.keys.push_back(LwsKey{values[channel]});
        motion.envelopes.push_back(envelope);
    }
    return motion;
}

// Adding an envelope can reallocate the vector, so a reference returned by an earlier call must
// not be held across a call that adds one.
LwsEnvelope& LwsMotion::channel(int index)
{
    for (LwsEnvelope& envelope : envelopes)
        if (envelope.channel == index)
            return envelope;
    LwsEnvelope added;
    added.channel = index;
    envelopes.push_back(added);
    return envelopes.back();
}

std::string LwsWriter::number(double value)
{
    char text[64];
    // Adding 0.0 turns -0.0 into 0.0, so "-0" is never written. Fixed format with no precision
    // gives the shortest digits that read back the same: 0.25 gives "0.25", 900 gives "900".
    auto result = std::to_chars(text, text + sizeof text, value + 0.0, std::chars_format::fixed);
    // The call fails when the fixed form does not fit in 64 characters, for example 1e100, and "0"
    // is written instead.
    if (result.ec != std::errc())
        return "0";
    return std::string(text, result.ptr);
}

std::string LwsWriter::cameraOnly(int lastFrame)
{
    LwsScene s;
    // Both last frames are set, while firstFrame stays at its default of 1 and previewFirstFrame
    // at 0.
    s.previewLastFrame = lastFrame;
    s.lastFrame = lastFrame;
    s.camera = LwsCamera();
    return text(s);
}

std::string LwsWriter::text(LwsScene const& scene)
{
    const int v = scene.version;
    Lines out;
    out.add("LWSC");
    out.add(std::to_string(v));
    out.add("");
    out.add("FirstFrame " + std::to_string(scene.firstFrame));
    out.add("LastFrame " + std::to_string(scene.lastFrame));
    out.add("FrameStep 1");
    out.add("PreviewFirstFrame " + std::to_string(scene.previewFirstFrame));
    out.add("PreviewLastFrame " + std::to_string(scene.previewLastFrame));
    out.add("PreviewFrameStep 1");
    // Only version 3 writes CurrentFrame.
    if (v != 1)
        out.add("CurrentFrame 0");
    if (scene.framesPerSecond)
        out.add("FramesPerSecond " + num(*scene.framesPerSecond));
    out.addAll(scene.headerLines);
    out.add("");
    // The object's index is passed along so that its bones can name it as their parent.
    for (size_t i = 0; i < scene.objects.size(); ++i)
        object(out, v, static_cast<int>(i), scene.objects[i]);
    if (scene.ambientColour)
        out.add("AmbientColor " + numbers(*scene.ambientColour));
    if (scene.ambientIntensity)
        out.add((v == 1 ? "AmbIntensity " : "AmbientIntensity ") + num(*scene.ambientIntensity));
    // The blank line after the ambient block is written only when at least one ambient line was.
    if (scene.ambientColour || scene.ambientIntensity)
        out.add("");
    for (LwsLight const& l : scene.lights)
        light(out, v, l);
    if (scene.camera)
        camera(out, v, *scene.camera);
    if (scene.backdropColour)
        out.add("BackdropColor " + numbers(*scene.backdropColour));
    out.addAll(scene.trailerLines);
    return out.join(scene.crlf);
}

bool LwsWriter::write(std::string const& path, LwsScene const& scene)
{
    return DataFileWriter::write(path, text(scene));
}
