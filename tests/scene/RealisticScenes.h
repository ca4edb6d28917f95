/*
 * Builds two whole scene texts for tests that need a full file. Each function fills an LwsScene
 * field by field, with objects, lights, a camera, colours and raw extra lines, and returns what
 * LwsWriter::text makes of it. Both texts use CR LF line ends. The version-1 text keeps its
 * colours on the 0..255 scale and has a backslash in its object path; the version-3 text has
 * colours of 0..1 and forward slashes.
 */
#pragma once
// Realistic scene files of both versions, in LightWave's own layout.
#include "LwsWriter.h"

#include <string>
#include <vector>

// LightWave's own layout of a version-3 scene: header block, plug-in block,
// a mesh with a layer, a null, a parented object with a bone, envelopes of
// several keys and mixed span types, ambient light, two lights, a camera.
inline std::string realistic3()
{
    LwsScene s;
    s.crlf = true;
    s.framesPerSecond = 30;
    // Raw header lines: a blank line, a two-line plug-in block and a ChangeScene entry.
    s.headerLines = {"", "Plugin MasterHandler 1 .WaveFilterImage", "EndPlugin", "ChangeScene 0"};
    LwsObject cube;
    cube.path = "Objects/Cube.lwo";
    cube.motion = LwsMotion::still(0, 1, 2, 0.5, 0, 0);
    cube.motion->channel(0).keys.push_back(LwsKey{4, 1.0, 3});
    cube.motion->channel(0).keys.push_back(LwsKey{-2, 2.5, 0, 0.5, -0.5, 0.25});
    cube.motion->channel(3).keys.push_back(LwsKey{3.14159, 2, 1});
    // Channel 6 is the only channel given its own pre and post behaviours, 2 and 3.
    cube.motion->channel(6).pre = 2;
    cube.motion->channel(6).post = 3;
    // Raw lines after the object's own entries, among them a brace-delimited envelope block of one
    // key.
    cube.extraLines = {"ShowObject 6 7", "ObjectDissolve (envelope)", "{ Envelope", "  1", "  Key 0 0 0 0 0 0 0 0 0",
                       "  Behaviors 1 1", "}"};
    cube.pivot = std::vector<double>{0.5, 0, 0};
    LwsObject null;
    null.kind = LwsObject::Kind::Null;
    null.path = "Target";
    null.motion = LwsMotion::still(5, 0, 0);
    LwsObject child;
    child.kind = LwsObject::Kind::LoadObject;
    child.path = "Objects/Cube.lwo";
    child.motion = LwsMotion::still(0, 0, 1);
    // Index into s.objects below: the order is cube, null, child, so 1 is the null "Target".
    child.parent = 1;
    LwsBone bone;
    bone.name = "Arm";
    bone.restDirection[0] = 0.25;
    bone.motion = LwsMotion::still(0, 0.5, 0);
    child.bones.push_back(bone);
    s.objects = {cube, null, child};
    s.ambientColour = std::vector<double>{1, 1, 1};
    s.ambientIntensity = 0.25;
    LwsLight key;
    key.name = "Key";
    key.colour[1] = 0.5;
    key.intensity = 0.8;
    key.type = 1;
    key.extraLines = {"LightRange 12", "ShadowType 1", "ParentItem 10000001"};
    LwsLight fill;
    fill.name = "Fill";
    fill.schematicPosition = std::vector<double>{1, 2};
    fill.type = 2;
    fill.extraLines = {"LightConeAngle 30", "LightEdgeAngle 5"};
    s.lights = {key, fill};
    LwsCamera camera;
    camera.zoomFactor = 3.2;
    camera.extraLines = {"ResolutionMultiplier 1.0", "PixelAspect 1", "ApertureHeight 0.015", "ParentItem 10000001",
                         "Plugin CameraHandler 1 Perspective", "EndPlugin"};
    s.camera = camera;
    s.backdropColour = std::vector<double>{0, 0, 0.5};
    s.trailerLines = {"", "Antialiasing 0", "GridNumber 10"};
    return LwsWriter::text(s);
}

inline std::string realistic1()
{
    LwsScene s;
    s.version = 1;
    s.crlf = true;
    s.framesPerSecond = 25;
    LwsObject cube;
    cube.kind = LwsObject::Kind::LoadObject;
    cube.path = "Objects\\Cube.lwo";
    cube.motion = LwsMotion::still(0, 0, 0, 90, 0, 0);
    cube.motion->channel(0).keys.push_back(LwsKey{10, 30, 3, 0.5});
    cube.motion->endBehavior = 2;
    LwsObject null;
    null.kind = LwsObject::Kind::Null;
    null.path = "NullObject";
    null.motion = LwsMotion::still(1, 1, 1);
    // Parent 0 is the cube, the first entry of s.objects.
    null.parent = 0;
    s.objects = {cube, null};
    s.ambientColour = std::vector<double>{255, 255, 255};
    s.ambientIntensity = 0.5;
    LwsLight a;
    a.name = "Light";
    a.colour[0] = a.colour[1] = a.colour[2] = 255;
    a.intensity = 0;
    // b is a copy of a that differs only in intensity, so the scene has two lights named "Light".
    LwsLight b = a;
    b.intensity = 1;
    s.lights = {a, b};
    LwsCamera camera;
    camera.motion.name = "Camera";
    // The camera's motion gets a name and end behaviour 4, where the cube's motion uses 2.
    camera.motion.endBehavior = 4;
    s.camera = camera;
    return LwsWriter::text(s);
}

