#pragma once
// The desktop program's input script: one command per line, '#' starts a
// comment, blank lines are skipped.
//   FRAME H V            from frame FRAME on, hold the stick at (H, V), each in -1..1
//   FRAME tap NODE_PATH  at frame FRAME, tap the button of the node at NODE_PATH
// Frames count from 1; the commands come out sorted by frame, in file order
// within a frame.

#include <string>
#include <string_view>
#include <vector>

class InputScript {
public:
    struct Line {
        long frame = 0;
        bool tap = false;
        float h = 0.0f, v = 0.0f;
        std::string path;
    };

    // False, after one error line naming the file and the line, when a line is
    // not a command; `out` then holds nothing of the script.
    static bool Parse(std::string_view text, std::string_view name, std::vector<Line>& out);
    static bool Read(const std::string& path, std::vector<Line>& out);
};
