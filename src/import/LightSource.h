#pragma once
// What the per-vertex lighting reads of one light of the scene. The item that
// draws a mesh fills an array of these from the scene's light list every frame
// (the import library cannot see the light items themselves); the array is
// reused, so nothing is allocated once it has reached the scene's light count.
// Plain value record, no ownership.

class LightSource {
public:
    enum Type { Distant = 0, Point = 1, Spot = 2 };

    // 0 distant, 1 point, 2 spot; any other value lights nothing.
    int lightType = Distant;
    // The light's transform (row vectors): row 2 is its axis, row 3 its
    // position.
    float linkMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // Cosine of the spot cone's angle.
    float coneCos = 0.0f;
    // Colour factors 0..1.
    float diffuseRed = 1.0f;
    float diffuseGreen = 1.0f;
    float diffuseBlue = 1.0f;
    // Only the first light's ambient colour is used, for the whole list.
    float ambientRed = 0.0f;
    float ambientGreen = 0.0f;
    float ambientBlue = 0.0f;
};
