#pragma once

// The decimal separator of the user's regional settings: the first character of the
// locale's numeric radix, "." where that is empty. Read at start-up and again whenever
// the system announces a change of settings.
char DecimalSeparator();
void ReadDecimalSeparator();
// Sets the separator outright (tests, and front ends with a fixed convention).
void SetDecimalSeparator(char separator);
