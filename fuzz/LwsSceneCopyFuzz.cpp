// The scene reader taking the scene text's scrambled copy: the input's
// first part is the copy, its second, when there is one, the scene file
// beside it; the copy is judged, read or passed over, and written anew.
// fuzz-links: scene
#include "FuzzTarget.h"

#include "LwsLoader.h"
#include "LwsWriter.h"
#include "Object3d.h"
#include "SGI.h"
#include "ScreenHandler.h"

namespace {

const char* kSeparator = "\n--scene file--\n";

std::string swapped(std::string bytes)
{
    for (char& c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        c = static_cast<char>(((b << 4) | (b >> 4)) & 0xFF);
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::enterScratch();
    std::vector<std::string> const parts = fuzz::split(data, size, kSeparator, 2);
    fuzz::makeDir("data/Scene");
    fuzz::removeFile("data/Scene/c.bb");
    fuzz::writeFile("data/Scene/c.ch", parts.empty() ? std::string() : parts[0]);
    if (parts.size() > 1)
        fuzz::writeFile("data/Scene/c.lws", parts[1]);
    else
        fuzz::removeFile("data/Scene/c.lws");

    ObjectLinkedList<SGI> images, textures;
    ObjectArrayList<Object3d> groups;
    ScreenHandler screen;
    {
        // No mesh cache: objects stay null items, so no object file is read.
        LwsLoader loader(nullptr, &images, &textures, &screen, &groups, nullptr);
        char name[] = "data/Scene/c.lws";
        loader.read(name);
        fuzz::keep(static_cast<unsigned long long>(loader.getStatus()));
    }
    fuzz::keep(static_cast<unsigned long long>(groups.size));
    return 0;
}

std::vector<std::string> fuzzSeeds()
{
    LwsScene scene;
    scene.version = 3;
    LwsObject object;
    object.path = "Objects/Cube.lwo";
    scene.objects = {object};
    scene.camera = LwsCamera{};
    scene.backdropColour = std::vector<double>{0.1, 0.2, 0.3};
    std::string const text = LwsWriter::text(scene);
    std::string const copy = swapped(text);
    // Of the scene's length, another text: passed over for the scene file.
    std::string other = text;
    other.back() = ' ';
    return {copy, copy + kSeparator + text, copy.substr(0, copy.size() / 2) + kSeparator + text,
            swapped(other) + kSeparator + text, std::string("\x01") + copy.substr(1)};
}
