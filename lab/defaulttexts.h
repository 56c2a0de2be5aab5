#pragma once

#include <string>

// The text with the core's defaults in place of their names, so that a page's fields, a
// Python stub or a docstring show the values the programs take, not copies of them:
//   @DEFAULT_LENGTH@ @DEFAULT_HEIGHT@ @DEFAULT_TERMS@ @DEFAULT_FIELD_LINES@ as integers,
//   @DEFAULT_V1@ to @DEFAULT_V4@, @DEFAULT_VMAX@ and @DEFAULT_SCALE@ as the fields show them
//   ("100"), and each with _PY appended as Python writes a float ("100.0").
// A name that is no default's raises std::invalid_argument naming it.
std::string FillDefaults(std::string text);
