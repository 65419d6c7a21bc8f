// Prints what GDI draws for the label font of the kit's editors (createFont(-10, "Terminal"), without
// antialiasing): its text metrics, then for every byte of the code page its advance as the text's extent
// counts it, the step its pen takes as TextOut draws it (they differ by a pixel for some glyphs under Wine),
// and its lit pixels, drawn at column 8 of a 40 x 24 DIB section. glyph-table.py turns the output into the
// drawing layer's table.
//   i686-w64-mingw32-g++-posix -O1 -static GlyphProbe.cpp -o GlyphProbe.exe -lgdi32 && wine GlyphProbe.exe
#include <windows.h>

#include <cstdio>
#include <cstring>

int main() {
    constexpr int width = 40, height = 24, originX = 8;
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    SelectObject(dc, CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    LOGFONTA font{};
    font.lfHeight = -10;
    font.lfQuality = NONANTIALIASED_QUALITY;
    std::strcpy(font.lfFaceName, "Terminal");
    SelectObject(dc, CreateFontIndirectA(&font));

    char face[LF_FACESIZE];
    GetTextFaceA(dc, sizeof face, face);
    TEXTMETRICA tm;
    GetTextMetricsA(dc, &tm);
    std::printf("face %s, code page %u\n", face, GetACP());
    std::printf("metrics %ld %ld %ld %ld\n", tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmInternalLeading);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    const auto* pixels = static_cast<const unsigned*>(bits);
    // The lit pixels of text drawn with its pen at column originX.
    const auto draw = [&](const char* text, int count, bool* lit) {
        std::memset(bits, 0, width * height * 4);
        TextOutA(dc, originX, 0, text, count);
        for (int i = 0; i < width * height; ++i)
            lit[i] = (pixels[i] & 0xFFFFFF) != 0;
    };
    static bool bar[width * height], glyph[width * height], both[width * height];
    draw("|", 1, bar);
    for (int c = 0; c < 256; ++c) {
        // The step: the shift of a bar drawn after the glyph that makes the pair's picture the glyph's and
        // the bar's together.
        const char pair[2] = {static_cast<char>(c), '|'};
        draw(pair, 1, glyph);
        draw(pair, 2, both);
        int step = -1;
        for (int k = 0; k < width - originX && step < 0; ++k) {
            bool fits = true;
            for (int i = 0; i < width * height && fits; ++i) {
                const int x = i % width;
                fits = both[i] == (glyph[i] || (x >= k && bar[i - k]));
            }
            if (fits) step = k;
        }
        std::memset(bits, 0, width * height * 4);
        TextOutA(dc, originX, 0, pair, 1);
        SIZE size;
        GetTextExtentPoint32A(dc, pair, 1, &size);
        std::printf("glyph %d %ld %d\n", c, size.cx, step);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned v = pixels[y * width + x] & 0xFFFFFF;
                std::putchar(v == 0 ? '.' : v == 0xFFFFFF ? '#' : '?');
            }
            std::putchar('\n');
        }
    }
    return 0;
}
