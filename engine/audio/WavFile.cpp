#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

namespace WavFile {

namespace {

void Put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t Get(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)])) << (8 * i);
    return value;
}

std::shared_ptr<AudioClip> Fail(std::string* error, const std::string& name, const char* why) {
    if (error) *error = name + ": " + why;
    return nullptr;
}

}  // namespace

std::string Encode(const AudioClip& clip) {
    const std::vector<float>& samples = clip.samples();
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.frequency());
    std::string out = "RIFF";
    Put(out, 36 + data, 4);
    out += "WAVEfmt ";
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, rate, 4);
    Put(out, rate * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out += "data";
    Put(out, data, 4);
    out.reserve(out.size() + data);
    for (const float s : samples) {
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<std::uint16_t>(v), 2);
    }
    return out;
}

std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes, std::string* error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return Fail(error, name, "not a WAV file");
    std::uint32_t rate = 0;
    bool format = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = Get(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (size > bytes.size() - body) return Fail(error, name, "a chunk runs past the end of the file");
        if (id == "fmt ") {
            if (size < 16 || Get(bytes, body, 2) != 1 || Get(bytes, body + 2, 2) != 1 || Get(bytes, body + 14, 2) != 16)
                return Fail(error, name, "not mono 16-bit PCM");
            rate = Get(bytes, body + 4, 4);
            if (rate == 0 || rate > 384000) return Fail(error, name, "no usable sample rate");
            format = true;
        } else if (id == "data") {
            if (!format) return Fail(error, name, "samples before their format");
            if (size % 2 != 0) return Fail(error, name, "half a sample");
            std::vector<float> samples(size / 2);
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float>(static_cast<std::int16_t>(Get(bytes, body + 2 * i, 2))) / 32767.0f;
            return AudioClip::Create(std::move(name), std::move(samples), static_cast<int>(rate));
        }
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return Fail(error, name, "no samples");
}

}  // namespace WavFile

}  // namespace engine
