/*
 * Fixes the platform's line end at compile time; whole reports append it to each line, while
 * streamed ones get it from a buffer that expands LF.
 */
#include "file_io/report_line_ends.h"

#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>

const char* const ReportLineEnd = "\r\n";

void UseBinaryStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}
#else
const char* const ReportLineEnd = "\n";

void UseBinaryStandardStreams() {}
#endif

// No put area is set, so each character arrives here: "a\n" goes on as "a\r\n", but "\r\n" would
// become "\r\r\n".
TCrLfBuffer::int_type TCrLfBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (traits_type::to_char_type(c) == '\n' &&
        traits_type::eq_int_type(target_.sputc('\r'), traits_type::eof()))
        return traits_type::eof();
    return target_.sputc(traits_type::to_char_type(c));
}

int TCrLfBuffer::sync() {
    return target_.pubsync();
}

std::string ReportText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += ReportLineEnd;
    }
    return text;
}

// out needs a buffer even where reports end with LF, since rdbuf() is dereferenced regardless.
TReportStream::TReportStream(std::ostream& out)
    : out_(out), crlf_buffer_(*out.rdbuf()), crlf_out_(&crlf_buffer_),
      use_crlf_(std::string_view(ReportLineEnd) == "\r\n") {}
