// The predefined frame formats offered by the settings window and the number parser that reads them.
#pragma once

#include <QString>

struct TFormatPapieru {
    const char* Caption;  // "-" stands for a separator
    bool Visible;
};

// The popup's items in order; the width and height are read from the caption itself.
inline constexpr TFormatPapieru kFormatyPapieru[] = {
    {"Format A0 - 118,9 x 84,1", true},  {"Format A1 - 84,1 x 59,4", true},
    {"Format A2 - 59,4 x 42,0", true},   {"Format A3 - 42,0 x 29,7", true},
    {"-", true},
    {"Format A0 - 84,1 x 118,9", false}, {"Format A1 - 59,4 x 84,1", false},
    {"Format A2 - 42,0 x 59,4", false},  {"Format A3 - 29,7 x 42,0", false},
    {"-", false},
    {"Ramka B2 - 70 x 50", false},       {"Ramka B2 - 50 x 70", false},
    {"-", false},
    {"Ramka B1 - 100 x 70", false},      {"Ramka B1 - 70 x 100", false},
};

// The number in text: first as the user's locale writes it, then with "." read as "," and "," as "."; the
// default when the text is blank or none of these is a finite number.
double ParsujLiczbe(const QString& text, double def);

// Width and height (cm) of a format caption "<name> - <width> x <height>"; a part that is no number gives 20.
void RozmiarFormatu(const QString& caption, double& width, double& height);
