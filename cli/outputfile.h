#pragma once

#include <cstdio>
#include <ostream>
#include <string>

// A file that appears under its name only once it is complete. It is written to a
// hidden temporary file in the same folder, which Commit renames over the name; a file
// that is never committed is removed, also when the program is interrupted or
// terminated. A symbolic link keeps pointing at the file it names, which is replaced.
// A device or pipe (/dev/null, /dev/stdout) cannot be replaced and is written straight
// through. The name "-" stands for `standardOutput`: the output is held in an anonymous
// temporary file and copied there by Commit. Every failure raises OutputError naming the
// file and the reason.
class OutputFile {
public:
    OutputFile(std::string path, std::ostream& standardOutput);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::FILE* Stream() const { return stream_; }

    // Writes all of `size` bytes.
    void Write(const char* data, std::size_t size);
    // Flushes, syncs and closes the file.
    void Close();
    // Closes the file if need be and gives it its name, or copies it to standard output.
    void Commit();

    [[noreturn]] void Fail(int error) const;
    [[noreturn]] void Fail(const std::string& reason) const;

private:
    void CopyToStandardOutput();

    std::string path_;
    std::string targetPath_;  // the file that path_ names, through a symbolic link
    std::string tempPath_;    // empty when written straight through
    std::FILE* stream_ = nullptr;
    std::ostream* standardOutput_ = nullptr;  // set for "-"
    int cleanupSlot_ = -1;
    bool committed_ = false;
};
