#pragma once

// The rule of the input fields' key filter: a typed character passes only if it is the
// blank or a digit; any other is replaced by the null character, which discards it.
char32_t FilterFieldKey(char32_t key);
