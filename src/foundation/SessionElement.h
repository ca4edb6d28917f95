#pragma once
// A named long value; owns a copy of its name.

class String;

class SessionElement {
public:
    SessionElement(String& name, long value);
    ~SessionElement();
    SessionElement(SessionElement const&) = delete;
    SessionElement& operator=(SessionElement const&) = delete;

    String* getName() const { return name; }
    long getValue() const { return value; }

private:
    String* name;
    long value;
};
