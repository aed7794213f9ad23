// The one reader of a typed number, for every door: the worksheet and the
// analysis forms, the command line, batch cells, files of correlations and
// the web page. It returns the value or the refusal, never a flag.
//
// A number is an optional "-", digits with at most one ".", and at least one
// digit ("5", "-0.5", ".5", "5."); outside the desktop fields, whose keystroke
// filter keeps letters out, an exponent may follow ("1e-3", "2.5E+4").
// Refused, with the field's message quoting the text: an empty text, one
// without a digit (" ", ".", "-", "-."), a text with a space or any other
// character inside or around it ("5 5", " 5"), a second "." or "-", and a
// number too large for a double.
//
// The value of a plain decimal text is formed digit by digit in extended
// precision, as the worksheet has always read it, so that every report keeps
// its digits; a text with an exponent is read correctly rounded, in the C
// locale whatever the program's locale is.
#pragma once

#include <string>

struct TNumberText {
    bool Ok = false;
    double Value = 0;    // Ok: the number
    std::string Message; // not Ok: the message, naming caption and quoting the text
};

// Reads text as the number for the field captioned caption.
TNumberText ReadNumberText(const std::string& text, const std::string& caption);
