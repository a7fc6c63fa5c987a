// pixelprobe FILE x,y=AARRGGBB[~tol] ...: checks pixels of an uncompressed
// 24- or 32-bit TGA; exit 0 when every probe matches, 1 when one does not,
// 2 when the file or a probe cannot be read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Decodes the image into one array of AARRGGBB values, top row first, and compares single pixels
// of it with the command line's probes. ReadTga accepts only true-colour data without a colour map
// and fails on a short file; main then checks the probes in order, going on after a mismatch but
// stopping at a malformed one.
static bool ReadTga(const char *path, std::vector<uint32_t> &px, int &w, int &h)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    uint8_t hd[18];
    bool ok = fread(hd, 1, 18, f) == 18;
    int bpp = hd[16];
    w = hd[12] | hd[13] << 8;
    h = hd[14] | hd[15] << 8;
    ok = ok && hd[2] == 2 && hd[1] == 0 && (bpp == 24 || bpp == 32) && w > 0 && h > 0;
    // Skips the optional id field, whose length is the header's first byte.
    if (ok && hd[0])
        ok = fseek(f, hd[0], SEEK_CUR) == 0;
    bool topFirst = (hd[17] & 0x20) != 0;
    std::vector<uint8_t> row((size_t)w * (bpp / 8));
    px.assign((size_t)w * h, 0);
    for (int y = 0; ok && y < h; y++) {
        ok = fread(row.data(), 1, row.size(), f) == row.size();
        // Without the top-first bit the rows are stored bottom up: with h = 4, the first row read
        // goes to row 3.
        int dy = topFirst ? y : h - 1 - y;
        for (int x = 0; ok && x < w; x++) {
            const uint8_t *p = &row[(size_t)x * (bpp / 8)];
            uint32_t a = bpp == 32 ? p[3] : 0xFF;
            px[(size_t)dy * w + x] = a << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        }
    }
    fclose(f);
    return ok;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: pixelprobe FILE x,y=AARRGGBB[~tol] ...\n");
        return 2;
    }
    std::vector<uint32_t> px;
    int w, h;
    if (!ReadTga(argv[1], px, w, h)) {
        fprintf(stderr, "pixelprobe: cannot read %s as an uncompressed 24/32-bit TGA\n", argv[1]);
        return 2;
    }
    int status = 0;
    for (int i = 2; i < argc; i++) {
        int x, y, tol = 0;
        unsigned want;
        // Without "~tol" only three values are read and tol stays 0, an exact match.
        int n = sscanf(argv[i], "%d,%d=%8x~%d", &x, &y, &want, &tol);
        if (n < 3 || x < 0 || y < 0 || x >= w || y >= h) {
            fprintf(stderr, "pixelprobe: bad probe %s\n", argv[i]);
            return 2;
        }
        uint32_t got = px[(size_t)y * w + x];
        bool match = true;
        // Each channel, alpha included, may differ by up to tol on its own.
        for (int s = 0; s < 32; s += 8)
            if (abs((int)((got >> s) & 0xFF) - (int)((want >> s) & 0xFF)) > tol)
                match = false;
        if (!match) {
            printf("%d,%d is %08X, want %08X~%d\n", x, y, got, want, tol);
            status = 1;
        }
    }
    return status;
}
