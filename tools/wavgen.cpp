// wavgen: makes 16-bit PCM wave files from text recipes, the same bytes on
// every run.  Usage: wavgen RECIPE OUT.wav
//
// A recipe is one operation a line ('#' starts a comment); times in ms,
// frequencies in Hz, levels as fractions of full scale:
//   rate N                     samples a second (default 22050)
//   length MS                  length of the sound
//   tone WAVE F LEVEL [AT DUR] a steady tone (sine, square, saw, triangle)
//   sweep WAVE F0 F1 LEVEL [AT DUR]   frequency glides from F0 to F1
//   note WAVE F LEVEL AT DUR   a tone with a 5 ms attack and a decay to
//                              silence over its length
//   noise LEVEL SEED [AT DUR]  white noise of the game's 15-bit generator
//   envelope MS:LEVEL ...      multiplies everything so far by the line
//                              through these points (held before the
//                              first and after the last)
//   mix RECIPE LEVEL [AT]      adds another recipe (path relative to this one)
//   loop MS                    makes the end run into the start: the sound
//                              is rendered MS longer and that tail is
//                              faded into the beginning
//   peak LEVEL                 scales so the largest sample is LEVEL
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sound {
    int rate = 22050;
    double lengthMs = 0;
    double loopMs = 0;
    std::vector<double> samples;
};

[[noreturn]] void Die(const std::string &where, const std::string &why)
{
    fprintf(stderr, "wavgen: %s: %s\n", where.c_str(), why.c_str());
    exit(1);
}

double Wave(const std::string &kind, double phase, const std::string &where)
{
    double f = phase - std::floor(phase);
    if (kind == "sine")
        return std::sin(2 * M_PI * f);
    if (kind == "square")
        return f < 0.5 ? 1.0 : -1.0;
    if (kind == "saw")
        return 2 * f - 1;
    if (kind == "triangle")
        return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    Die(where, "unknown wave " + kind);
}

std::vector<std::string> Words(const std::string &line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isspace((unsigned char)line[i]))
            i++;
        if (i >= line.size() || line[i] == '#')
            break;
        size_t j = i;
        while (j < line.size() && !isspace((unsigned char)line[j]))
            j++;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

double Number(const std::string &word, const std::string &where)
{
    char *end = nullptr;
    double v = strtod(word.c_str(), &end);
    if (!end || *end || word.empty() || !std::isfinite(v))
        Die(where, "not a number: " + word);
    return v;
}

size_t Index(const Sound &s, double ms) { return (size_t)std::llround(ms * s.rate / 1000.0); }

void Ensure(Sound &s)
{
    size_t n = Index(s, s.lengthMs + s.loopMs);
    if (s.samples.size() < n)
        s.samples.resize(n, 0.0);
}

Sound Render(const std::string &path, int depth);

void Range(const Sound &s, const std::vector<std::string> &w, size_t first, const std::string &where,
           size_t *from, size_t *to)
{
    double at = w.size() > first ? Number(w[first], where) : 0;
    double dur = w.size() > first + 1 ? Number(w[first + 1], where) : s.lengthMs + s.loopMs - at;
    *from = Index(s, at);
    *to = std::min(Index(s, at + dur), s.samples.size());
}

Sound Render(const std::string &path, int depth)
{
    if (depth > 8)
        Die(path, "recipes mix each other too deeply");
    FILE *f = fopen(path.c_str(), "r");
    if (!f)
        Die(path, "cannot open");
    Sound s;
    char buffer[1024];
    int lineNo = 0;
    std::string folder = path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    while (fgets(buffer, sizeof buffer, f)) {
        lineNo++;
        std::string where = path + ":" + std::to_string(lineNo);
        std::vector<std::string> w = Words(buffer);
        if (w.empty())
            continue;
        const std::string &op = w[0];
        if (op == "rate" && w.size() == 2) {
            s.rate = (int)Number(w[1], where);
            if (s.rate < 1000 || s.rate > 96000)
                Die(where, "rate out of range");
        } else if (op == "length" && w.size() == 2) {
            s.lengthMs = Number(w[1], where);
            if (s.lengthMs <= 0 || s.lengthMs > 60000)
                Die(where, "length out of range");
            Ensure(s);
        } else if (op == "loop" && w.size() == 2) {
            s.loopMs = Number(w[1], where);
            if (s.loopMs <= 0 || s.loopMs >= s.lengthMs)
                Die(where, "loop fade out of range");
            Ensure(s);
        } else if ((op == "tone" && (w.size() == 4 || w.size() == 6)) ||
                   (op == "note" && w.size() == 6)) {
            double freq = Number(w[2], where), level = Number(w[3], where);
            size_t from, to;
            Range(s, w, 4, where, &from, &to);
            size_t attack = Index(s, 5);
            for (size_t i = from; i < to; i++) {
                double t = (double)(i - from) / s.rate;
                double gain = 1;
                if (op == "note") {
                    double k = (double)(i - from) / (double)(to - from);
                    gain = (i - from < attack ? (double)(i - from) / attack : 1.0) * std::pow(1 - k, 2);
                }
                s.samples[i] += level * gain * Wave(w[1], freq * t, where);
            }
        } else if (op == "sweep" && (w.size() == 5 || w.size() == 7)) {
            double f0 = Number(w[2], where), f1 = Number(w[3], where), level = Number(w[4], where);
            size_t from, to;
            Range(s, w, 5, where, &from, &to);
            double phase = 0;
            for (size_t i = from; i < to; i++) {
                double k = to > from ? (double)(i - from) / (double)(to - from) : 0;
                s.samples[i] += level * Wave(w[1], phase, where);
                phase += (f0 + (f1 - f0) * k) / s.rate;
            }
        } else if (op == "noise" && (w.size() == 3 || w.size() == 5)) {
            double level = Number(w[1], where);
            uint32_t x = (uint32_t)Number(w[2], where);
            size_t from, to;
            Range(s, w, 3, where, &from, &to);
            for (size_t i = from; i < to; i++) {
                x = x * 214013u + 2531011u;
                int r = (int)((x >> 16) & 0x7FFF);
                s.samples[i] += level * (r / 16383.5 - 1.0);
            }
        } else if (op == "envelope" && w.size() >= 2) {
            std::vector<std::pair<double, double>> points;
            for (size_t k = 1; k < w.size(); k++) {
                size_t colon = w[k].find(':');
                if (colon == std::string::npos)
                    Die(where, "envelope point without ':' : " + w[k]);
                points.push_back({Number(w[k].substr(0, colon), where), Number(w[k].substr(colon + 1), where)});
                if (points.size() > 1 && points.back().first < points[points.size() - 2].first)
                    Die(where, "envelope points out of order");
            }
            for (size_t i = 0; i < s.samples.size(); i++) {
                double ms = i * 1000.0 / s.rate, g;
                if (ms <= points.front().first)
                    g = points.front().second;
                else if (ms >= points.back().first)
                    g = points.back().second;
                else {
                    size_t k = 1;
                    while (points[k].first < ms)
                        k++;
                    double span = points[k].first - points[k - 1].first;
                    double a = span > 0 ? (ms - points[k - 1].first) / span : 1;
                    g = points[k - 1].second + (points[k].second - points[k - 1].second) * a;
                }
                s.samples[i] *= g;
            }
        } else if (op == "mix" && (w.size() == 3 || w.size() == 4)) {
            Sound other = Render(folder + w[1], depth + 1);
            if (other.rate != s.rate)
                Die(where, "mixed recipe has another rate");
            double level = Number(w[2], where);
            size_t at = w.size() == 4 ? Index(s, Number(w[3], where)) : 0;
            size_t n = Index(other, other.lengthMs);
            for (size_t i = 0; i < n && at + i < s.samples.size(); i++)
                s.samples[at + i] += level * other.samples[i];
        } else if (op == "peak" && w.size() == 2) {
            double target = Number(w[1], where), peak = 0;
            for (double v : s.samples)
                peak = std::max(peak, std::fabs(v));
            if (peak > 0)
                for (double &v : s.samples)
                    v *= target / peak;
        } else {
            Die(where, "unknown operation or wrong number of words: " + op);
        }
    }
    fclose(f);
    if (s.lengthMs <= 0)
        Die(path, "no length");
    // The loop: the tail rendered past the end fades into the start, so
    // the last sample runs into the first as into its continuation.
    size_t n = Index(s, s.lengthMs), fade = Index(s, s.loopMs);
    for (size_t i = 0; i < fade; i++) {
        double a = (double)i / (double)fade;
        s.samples[i] = s.samples[i] * a + s.samples[n + i] * (1 - a);
    }
    s.samples.resize(n);
    return s;
}

void Put16(FILE *f, unsigned v) { fputc(v & 0xFF, f); fputc((v >> 8) & 0xFF, f); }
void Put32(FILE *f, uint32_t v) { Put16(f, v & 0xFFFF); Put16(f, v >> 16); }

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: wavgen RECIPE OUT.wav\n");
        return 2;
    }
    Sound s = Render(argv[1], 0);
    FILE *out = fopen(argv[2], "wb");
    if (!out)
        Die(argv[2], "cannot write");
    uint32_t dataBytes = (uint32_t)s.samples.size() * 2;
    fwrite("RIFF", 1, 4, out);
    Put32(out, 36 + dataBytes);
    fwrite("WAVEfmt ", 1, 8, out);
    Put32(out, 16);
    Put16(out, 1);              // PCM
    Put16(out, 1);              // mono
    Put32(out, (uint32_t)s.rate);
    Put32(out, (uint32_t)s.rate * 2);
    Put16(out, 2);
    Put16(out, 16);
    fwrite("data", 1, 4, out);
    Put32(out, dataBytes);
    for (double v : s.samples) {
        double c = std::max(-1.0, std::min(1.0, v));
        Put16(out, (unsigned)(uint16_t)(int16_t)std::lround(c * 32767));
    }
    if (fclose(out) != 0)
        Die(argv[2], "cannot write");
    return 0;
}
