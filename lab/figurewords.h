#pragma once

#include <initializer_list>
#include <string>

// Every text that a figure shows, in a face's language. Each is a pattern whose named fields
// in braces ({volts}, {length}, ...) the figure fills in: whole numbers as they are, others
// in at most six significant digits with `decimal` as their decimal separator.
struct FigureWords {
    char decimal = '.';
    std::string volts;          // {volts}: a level's label, and every voltage below
    std::string bandsTitle;     // {width}: the band width N in volts
    std::string bandRange;      // {from} {to}: a band's range in volts
    std::string outside;        // the band of everything outside the scale
    std::string plate;          // {number} {volts}: a plate along a wall
    std::string seriesCaption;  // {length} {height} {harmonics}
    std::string linesCaption;   // {equipotentials} {fieldLines}: the lines drawn
    std::string measuredTitle;  // the measured points' legend
    std::string aboveTheory;    // a "+" marker over the series
    std::string belowTheory;    // a "-" marker
    std::string largest;        // {volts}: the largest |measured - theory|
    std::string scaleBarOne;    // {units} {pixels}: the scale bar of one unit
    std::string scaleBarMany;   // {units} {pixels}: of any other number of units
    std::string layoutCaption;  // {name} {length} {height}: a layout of electrodes
    std::string floating;       // {volts}: a floating electrode at its solved voltage
    std::string aboveSolution;  // a "+" marker over a layout's solution
};

// The words of the command line's and Python's figures.
const FigureWords& EnglishFigureWords();

// A number as the figure writes it: at most six significant digits, with the words' decimal
// separator.
std::string FigureNumber(double value, const FigureWords& words);

// `pattern` with each "{name}" replaced by its text; a name without a field stays as it is.
struct FigureField {
    const char* name;
    std::string text;
};
std::string FilledPattern(const std::string& pattern, std::initializer_list<FigureField> fields);
