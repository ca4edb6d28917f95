#pragma once
// Self-test driver of the word scanner: lists the words of
// "data/firstFormData.txt" backwards on the console (through System, so it is
// silent while printDebugMode is set). Nothing in the player runs it.

class StringTest {
public:
    StringTest() = default;
    ~StringTest() = default;

    void run();
};
