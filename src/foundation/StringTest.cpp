#include "StringTest.h"

#include "String.h"
#include "StringInput.h"
#include "System.h"

void StringTest::run()
{
    auto* input = new StringInput();
    input->readFile(String("data/firstFormData.txt"));
    input->resetBackScanWord();
    char* text = input->getInternBuffer();
    int count = 0;
    while (input->getScanWordStatus() != 0) {
        String word(input->backScanWord());
        if (input->getScanWordStatus() != 0) {
            // position() is 1-based, so it indexes the word's first character;
            // after a quoted word without its opening quote it lies before the
            // text and there is no character to show.
            int at = input->position();
            if (at >= 0 && at < input->getInternBufferSize()) {
                System::println(text[at]);
            }
            System::println(word);
            ++count;
        }
    }
    System::println(count);
    delete input;
}
