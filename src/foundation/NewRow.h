#pragma once
// Marker of the row vocabulary: code that appends a line feed to a text it
// builds may create one around the append. It has no fields and no effect.

class NewRow {
public:
    NewRow() = default;
    ~NewRow() = default;
};
