#pragma once
// The sample data set that plays out of the box: scene list, settings files,
// rotation tables, one scene in the three scene folders, two objects, the
// textures and fonts in the three texture folders, the overlay files and a
// short synthesized WAV, plus the empty cache folders the readers write
// into. Built only from the writers beside it; shared by `datatool sample`
// and the tests.
//
// Every path inside the files starts with "data/", so the player must run in
// the parent of the folder written (normally that folder is "data").

#include <string>
#include <vector>

struct SampleDataSet {
    // Sizes the tests check the decoded images against.
    static constexpr int demoTextureSize = 64;
    static constexpr int frontFontSize = 256;     // tahoma3.rgb, square
    static constexpr int bitmapFontWidth = 296;   // fontskuggan.rgb
    static constexpr int bitmapFontHeight = 192;
    static constexpr int logoWidth = 256;
    static constexpr int logoHeight = 64;
    static constexpr int wavRate = 22050;
    static constexpr int wavChannels = 2;
    static constexpr int wavSeconds = 2;

    // Writes the whole set into dataDir (created when missing). Empty on
    // success; else it stops at the first file or folder that could not be
    // written and says which and why (see DataFileWriter::lastFailure).
    static std::string write(std::string const& dataDir);

    // Every file the set holds and every (empty) folder it makes, relative to
    // dataDir.
    static std::vector<std::string> files();
    static std::vector<std::string> folders();

    // The built-in 5 × 7 font the bitmap fonts are drawn from: true when
    // character c has a glyph and its pixel (x 0..4, y 0..6) is set.
    static bool hasGlyph(char c);
    static bool glyphPixel(char c, int x, int y);
    // The scene text shared by the three scene folders.
    static std::string sceneText();
};
