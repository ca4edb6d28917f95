// Preloading by word lists, the resource list files and the engine's own
// mesh load front ends.
#include "Engine3d.h"

#include "FileTools.h"
#include "LwoLoader.h"
#include "SGI.h"
#include "Scene3d.h"
#include "StringInput.h"

#include <string>
#include <vector>

namespace {

// The words of a text file; none when it cannot be read.
std::vector<String> readWords(String const& file)
{
    // Returns an empty list unless readFile reports 1; scanWord yields words until it returns
    // null, and each is copied into a String.
    std::vector<String> words;
    StringInput input;
    if (input.readFile(file) != 1)
        return words;
    while (char* word = input.scanWord())
        words.emplace_back(word);
    return words;
}

void writeNew(char const* file, std::string const& text)
{
    FileTools files;
    // Each list writer below calls this first and then adds lines with appendLine, so a written
    // list file begins with the text given here.
    files.writeFile(file, text.data(), static_cast<int>(text.size()));
}

void appendLine(char const* file, std::string line)
{
    // The line is taken by value, so adding the newline leaves the caller's text alone.
    line += '\n';
    FileTools files;
    files.writeToFileEnd(file, line.data(), static_cast<int>(line.size()));
}

std::string textOf(String const& s)
{
    // A null buffer gives an empty string; otherwise getLength bytes are copied, so no terminator
    // is needed.
    return s.getString() ? std::string(s.getString(), static_cast<std::size_t>(s.getLength())) : std::string();
}

}  // namespace

void Engine3d::writeAllTextures()
{
    constexpr char file[] = "data/AllTextures.doc";
    writeNew(file, "\n");
    if (!imageList)
        return;
    auto* element = imageList->head;
    // Stops at count or at a null link, whichever comes first; empty names are skipped.
    for (int i = 0; i < imageList->count && element; ++i, element = element->next) {
        if (!element->object)
            continue;
        const std::string name = textOf(element->object->getInternFileName());
        if (!name.empty())
            appendLine(file, name);
    }
}

void Engine3d::writeAllLWO()
{
    constexpr char file[] = "data/AllLwo.doc";
    writeNew(file, "\n");
    if (!objectCache)
        return;
    auto* element = objectCache->head;
    for (int i = 0; i < objectCache->count && element; ++i, element = element->next) {
        if (!element->object)
            continue;
        const std::string name = textOf(element->object->baseName);
        if (!name.empty())
            appendLine(file, name);
    }
}

void Engine3d::loadDefaultTexture(String listFile)
{
    constexpr char file[] = "data/defaultTextures.doc";
    const std::vector<String> names = readWords(listFile);
    writeNew(file, "\n");
    if (!imageList)
        return;
    for (String const& name : names) {
        SGI* image = imageList->getObjectByName(name);
        // Unlike loadDefaultLWO, every listed name is written, found or not.
        appendLine(file, textOf(name));
        if (!image)
            image = imageList->addLast(new SGI(name, screenHandler, 0), name);
        // Level 2 is left alone by resetTextureUsed, which only clears 1 and 3, and by
        // cleanTextureUsed, which only clears 0; addTexture3 also skips it.
        image->loadLevel = 2;
        image->textureExistElseLoad();
    }
}

void Engine3d::loadDefaultLWO()
{
    constexpr char file[] = "data/defaultLwo.doc";
    const std::vector<String> names = readWords(String("data/lwoDefault.txt"));
    writeNew(file, "\n");
    if (!objectCache)
        return;
    for (String const& name : names) {
        // Loads first, then looks up by the same name; a name the cache still lacks is neither
        // written nor marked.
        lwoLoad(name);
        LwoLoader* mesh = objectCache->getObjectByName(name);
        if (!mesh)
            continue;
        appendLine(file, textOf(name));
        // State 2 survives resetLwoUsed and cleanLwoUsed in the same way loadLevel 2 does for
        // textures.
        mesh->textureLoadState = 2;
        mesh->existElseLoad();
    }
}

void Engine3d::printNumberOfTexturesUsedToFile()
{
    constexpr char file[] = "data/numberOfTimesUsedTexture.doc";
    writeNew(file, "Start\n");
    // Lines keyed by their use count in decimal, ordered by that key as a
    // number (a longer text is larger).
    ObjectLinkedList<String> lines;
    long long total = 0;
    if (imageList) {
        auto* element = imageList->head;
        for (int i = 0; i < imageList->count && element; ++i, element = element->next) {
            SGI* image = element->object;
            if (!image)
                continue;
            // Four bytes per pixel in long long: a 256 by 128 image gives 131072 bytes, and with
            // three uses its line reads name 3 131072.
            const long long bytes = static_cast<long long>(image->getHeight()) * 4 * image->getWidth();
            total += bytes;
            const std::string count = std::to_string(image->getTimesUsed());
            const std::string line = textOf(image->getInternFileName()) + " " + count + " " + std::to_string(bytes);
            lines.addLast(new String(line.c_str()), String(count.c_str()));
        }
    }
    // Counts never go negative here (the use count only grows), so the
    // value order of the decimal keys is the numeric order.
    lines.sortLargestValueOrderNoMove(0, lines.getSize() - 1, 0);
    for (int k = 0; k < lines.getSize(); ++k) {
        // Lines are written in the order orderAt gives after the sort, not in the list's own
        // order.
        if (String* line = lines.getObject(lines.orderAt(k)))
            appendLine(file, textOf(*line));
    }
    appendLine(file, std::to_string(total));
}

void Engine3d::addTexture3(String name)
{
    // For name menu the path is data/ButtonCachedAdd/menu.txt.
    String path("data/ButtonCachedAdd/");
    path += textOf(name).c_str();
    path += ".txt";
    StringInput input;
    if (input.readFile(path) != 1 || !input.getInternBuffer())
        return;
    if (!imageList)
        return;
    while (char* word = input.scanWord()) {
        // Only images already in imageList are loaded; unknown words are ignored and level-2
        // images are skipped.
        SGI* image = imageList->getObjectByName(String(word));
        if (image && image->loadLevel != 2)
            image->textureExistElseLoad();
    }
}

void Engine3d::lwoLoad(String name)
{
    loader.lwoLoad(name);
}

void Engine3d::lwoLoadAndSaveAscii(String name)
{
    loader.lwoLoadAndSaveAscii(name);
}

void Engine3d::lwoLoadWithCollision(String name)
{
    loader.lwoLoadAndSaveCollision(name);
}

void Engine3d::changeViewPort(String scene, String object, int width, int height, float depth)
{
    // The scene is only checked for existence; the view port is set on the mesh, not on the scene.
    if (!getScene(scene) || !objectCache)
        return;
    LwoLoader* mesh = objectCache->getObjectByName(object);
    if (!mesh) {
        // A mesh not in the cache is loaded from data/object/<name>.lwo and then looked up again
        // by the bare name; if it is still absent, nothing more happens.
        String path("data/object/");
        path += textOf(object).c_str();
        path += ".lwo";
        loader.lwoLoad(path);
        mesh = objectCache->getObjectByName(object);
    }
    if (!mesh)
        return;
    mesh->existElseLoad();
    mesh->setViewPort(width, height, depth);
}
