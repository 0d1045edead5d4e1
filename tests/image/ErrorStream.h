// Captures what is written to the error stream while it lives, insertion by insertion.
#pragma once

#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

class ErrorStream {
public:
    ErrorStream() : saved(std::cerr.rdbuf(&recorder)) {}
    ~ErrorStream() { std::cerr.rdbuf(saved); }
    ErrorStream(const ErrorStream&) = delete;
    ErrorStream& operator=(const ErrorStream&) = delete;

    std::string Text() const {
        std::string text;
        for (const std::string& piece : recorder.pieces)
            text += piece;
        return text;
    }
    // Without a put area, each insertion reaches the buffer as one piece.
    const std::vector<std::string>& Insertions() const { return recorder.pieces; }

private:
    struct Recorder : std::streambuf {
        std::vector<std::string> pieces;
        std::streamsize xsputn(const char* s, std::streamsize n) override {
            pieces.emplace_back(s, std::size_t(n));
            return n;
        }
        int_type overflow(int_type c) override {
            if (!traits_type::eq_int_type(c, traits_type::eof()))
                pieces.emplace_back(1, traits_type::to_char_type(c));
            return traits_type::not_eof(c);
        }
    };
    Recorder recorder;
    std::streambuf* saved;
};
