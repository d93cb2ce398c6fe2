// Canvas operations; see image.h.
#include "image.h"

namespace bake {

void Image::FillOpaque(Rgb c) {
    for (auto& p : px) p = {float(c.x), float(c.y), float(c.z), 1.0f};
}

void Over(Rgba& d, Rgb c, double a) {
    if (a <= 0) return;
    a = std::min(a, 1.0);
    double k = 1.0 - a;
    d.r = float(c.x * a + d.r * k);
    d.g = float(c.y * a + d.g * k);
    d.b = float(c.z * a + d.b * k);
    d.a = float(a + d.a * k);
}

void AddLight(Rgba& d, Rgb c, double k) {
    if (k <= 0) return;
    d.r = float(d.r + c.x * k);
    d.g = float(d.g + c.y * k);
    d.b = float(d.b + c.z * k);
    double m = std::max(c.x, std::max(c.y, c.z)) * k;
    d.a = float(d.a + std::min(m, 1.0) * (1.0 - d.a));
}

void Blur(Mask& m, double sigma) {
    int r = int(std::ceil(sigma * 3));
    std::vector<double> kern(size_t(2 * r + 1));
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += kern[size_t(i + r)] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (auto& k : kern) k /= sum;
    std::vector<float> tmp(m.v.size());
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            double s = 0;
            for (int i = -r; i <= r; ++i) s += kern[size_t(i + r)] * m.Get(x + i, y);
            tmp[size_t(y) * m.w + x] = float(s);
        }
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            double s = 0;
            for (int i = -r; i <= r; ++i) {
                int yy = y + i;
                if (yy >= 0 && yy < m.h) s += kern[size_t(i + r)] * tmp[size_t(yy) * m.w + x];
            }
            m.At(x, y) = float(s);
        }
}

Mask Pad(const Mask& m, int border) {
    Mask out(m.w + 2 * border, m.h + 2 * border);
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) out.At(x + border, y + border) = m.v[size_t(y) * m.w + x];
    return out;
}

void DrawMask(Image& img, const Mask& m, int ox, int oy, Rgb c, double opacity) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            int X = ox + x, Y = oy + y;
            if (X < 0 || Y < 0 || X >= img.w || Y >= img.h) continue;
            Over(img.At(X, Y), c, m.v[size_t(y) * m.w + x] * opacity);
        }
}

void AddMask(Image& img, const Mask& m, int ox, int oy, Rgb c, double k) {
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            int X = ox + x, Y = oy + y;
            if (X < 0 || Y < 0 || X >= img.w || Y >= img.h) continue;
            AddLight(img.At(X, Y), c, m.v[size_t(y) * m.w + x] * k);
        }
}

void GlowText(Image& img, const Mask& m, int ox, int oy, Rgb core, Rgb glow,
              const std::vector<std::pair<double, double>>& sigmaWeights, double opacity) {
    for (auto [sigma, weight] : sigmaWeights) {
        int border = int(std::ceil(sigma * 3));
        Mask blurred = Pad(m, border);
        Blur(blurred, sigma);
        AddMask(img, blurred, ox - border, oy - border, glow, weight * opacity);
    }
    DrawMask(img, m, ox, oy, core, opacity);
}

void StrokeSegment(Mask& m, Vec2 a, Vec2 b, double halfWidth, double yScale, double intensity) {
    int x0 = std::max(0, int(std::floor(std::min(a.x, b.x) - halfWidth - 2)));
    int x1 = std::min(m.w - 1, int(std::ceil(std::max(a.x, b.x) + halfWidth + 2)));
    int y0 = std::max(0, int(std::floor(std::min(a.y, b.y) - (halfWidth + 2) / yScale)));
    int y1 = std::min(m.h - 1, int(std::ceil(std::max(a.y, b.y) + (halfWidth + 2) / yScale)));
    Vec2 A{a.x, a.y * yScale}, B{b.x, b.y * yScale}, AB = B - A;
    double len2 = std::max(Dot(AB, AB), 1e-12);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Vec2 P{x + 0.5, (y + 0.5) * yScale};
            double t = Saturate(Dot(P - A, AB) / len2);
            double d = Length(P - (A + AB * t));
            float c = float(Coverage(d - halfWidth) * intensity);
            float& v = m.At(x, y);
            v = std::max(v, c);
        }
}

void AddDot(Mask& m, Vec2 c, double sigma, double intensity, double yScale) {
    int r = int(std::ceil(sigma * 3)) + 1;
    int ry = int(std::ceil(r / yScale)) + 1;
    for (int y = std::max(0, int(c.y) - ry); y <= std::min(m.h - 1, int(c.y) + ry); ++y)
        for (int x = std::max(0, int(c.x) - r); x <= std::min(m.w - 1, int(c.x) + r); ++x) {
            double dx = x + 0.5 - c.x, dy = (y + 0.5 - c.y) * yScale;
            m.At(x, y) += float(intensity * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)));
        }
}

double SdRoundBox(double px, double py, double cx, double cy, double hw, double hh, double r) {
    double qx = std::fabs(px - cx) - (hw - r), qy = std::fabs(py - cy) - (hh - r);
    double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - r;
}

uint8_t ToByte(double v) { return uint8_t(Saturate(v) * 255.0 + 0.5); }

std::vector<uint8_t> ToBytes(const Image& img, int channels, Rgb hidden) {
    std::vector<uint8_t> out;
    out.reserve(size_t(img.w) * img.h * channels);
    for (const Rgba& p : img.px) {
        double a = Saturate(p.a);
        Rgb c = hidden;
        if (channels == 3) {
            c = {p.r, p.g, p.b};  // opaque images: the premultiplied colour is the colour
        } else if (a > 1e-6) {
            c = {p.r / a, p.g / a, p.b / a};
        }
        if (channels == 1) {
            out.push_back(ToByte(a));
            continue;
        }
        out.push_back(ToByte(c.x));
        out.push_back(ToByte(c.y));
        out.push_back(ToByte(c.z));
        if (channels == 4) out.push_back(ToByte(a));
    }
    return out;
}

std::vector<uint8_t> MaskBytes(const Mask& m) {
    std::vector<uint8_t> out(m.v.size());
    for (size_t i = 0; i < m.v.size(); ++i) out[i] = ToByte(m.v[i]);
    return out;
}

}  // namespace bake
