#include "engine/audio/decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

namespace engine::audio {

namespace {

uint32_t le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

uint64_t streamSize(std::istream& in) {
  in.clear();
  in.seekg(0, std::ios::end);
  std::streamoff n = in.tellg();
  in.seekg(0, std::ios::beg);
  return n > 0 ? uint64_t(n) : 0;
}

bool readAt(std::istream& in, uint64_t pos, unsigned char* buf, std::size_t n) {
  in.clear();
  in.seekg(std::streamoff(pos), std::ios::beg);
  in.read(reinterpret_cast<char*>(buf), std::streamsize(n));
  return in.gcount() == std::streamsize(n);
}

float finiteOrZero(double v) {
  if (!std::isfinite(v)) return 0.0f;
  return float(std::clamp(v, -1.0, 1.0));
}

}  // namespace

std::optional<WavInfo> probeWav(std::istream& in, std::string* why) {
  const uint64_t size = streamSize(in);
  unsigned char head[12];
  if (size < 12 || !readAt(in, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) {
    fail(why, "not a RIFF/WAVE file");
    return std::nullopt;
  }
  WavInfo w;
  bool haveFmt = false, haveData = false;
  uint32_t avgBytes = 0;
  std::optional<uint64_t> factFrames;
  uint64_t pos = 12;
  // Chunks may come in any order; a data chunk that overruns the file ends the walk.
  while (pos + 8 <= size && !(haveFmt && haveData)) {
    unsigned char ch[8];
    if (!readAt(in, pos, ch, 8)) break;
    const uint64_t body = pos + 8;
    uint64_t len = le32(ch + 4);
    const bool overruns = len > size - body;
    if (overruns) len = size - body;
    if (std::memcmp(ch, "fmt ", 4) == 0) {
      unsigned char f[40] = {};
      if (len < 16 || !readAt(in, body, f, std::size_t(std::min<uint64_t>(len, 40)))) {
        fail(why, "short fmt chunk");
        return std::nullopt;
      }
      w.format = le16(f);
      w.channels = le16(f + 2);
      w.rate = int(std::min<uint32_t>(le32(f + 4), 1u << 30));
      avgBytes = le32(f + 8);
      w.blockAlign = le16(f + 12);
      w.bits = le16(f + 14);
      if (w.format == 0xFFFE && len >= 26) w.format = le16(f + 24);  // extensible: the sub-format's tag
      haveFmt = true;
    } else if (std::memcmp(ch, "fact", 4) == 0 && len >= 4) {
      unsigned char f[4];
      if (readAt(in, body, f, 4)) factFrames = le32(f);
    } else if (std::memcmp(ch, "data", 4) == 0) {
      w.dataOffset = body;
      w.dataBytes = len;
      haveData = true;
    }
    if (overruns) break;
    pos = body + len + (len & 1);
  }
  if (!haveFmt) {
    fail(why, "no fmt chunk");
    return std::nullopt;
  }
  if (!haveData) {
    fail(why, "no data chunk");
    return std::nullopt;
  }
  if (w.channels < 1 || w.channels > 64 || w.rate < 1 || w.blockAlign < 1) {
    fail(why, "bad channel count, rate or block size");
    return std::nullopt;
  }
  if (w.plain()) {
    const int bytesPer = w.bits / 8;
    const bool okBits = w.format == 1 ? (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32)
                                      : (w.bits == 32 || w.bits == 64);
    if (!okBits || w.blockAlign < w.channels * bytesPer) {
      fail(why, "unsupported sample size");
      return std::nullopt;
    }
    w.frames = w.dataBytes / uint64_t(w.blockAlign);
  } else if (factFrames) {
    w.frames = *factFrames;
  } else {
    // Compressed without a fact chunk: time it by its average byte rate.
    if (avgBytes == 0) {
      fail(why, "compressed WAV without a length");
      return std::nullopt;
    }
    w.frames = uint64_t(double(w.dataBytes) / double(avgBytes) * double(w.rate));
  }
  return w;
}

std::optional<double> probeOgg(std::istream& in, std::string* why) {
  const uint64_t size = streamSize(in);
  unsigned char head[282];
  if (size < 28 || !readAt(in, 0, head, 27) || std::memcmp(head, "OggS", 4) != 0) {
    fail(why, "not an Ogg file");
    return std::nullopt;
  }
  const int nsegs = head[26];
  if (size < uint64_t(27 + nsegs) || !readAt(in, 27, head + 27, std::size_t(nsegs))) {
    fail(why, "short first Ogg page");
    return std::nullopt;
  }
  const uint32_t serial = le32(head + 14);
  unsigned char pkt[19] = {};
  const uint64_t first = 27 + uint64_t(nsegs);
  const std::size_t pktLen = std::size_t(std::min<uint64_t>(19, size - first));
  if (pktLen < 16 || !readAt(in, first, pkt, pktLen)) {
    fail(why, "short Ogg header packet");
    return std::nullopt;
  }
  double rate = 0;
  int64_t preskip = 0;
  if (pkt[0] == 1 && std::memcmp(pkt + 1, "vorbis", 6) == 0) {
    rate = le32(pkt + 12);
  } else if (std::memcmp(pkt, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus granules always count 48 kHz samples
    preskip = le16(pkt + 10);
  } else {
    fail(why, "neither Vorbis nor Opus");
    return std::nullopt;
  }
  if (rate < 1) {
    fail(why, "bad sample rate");
    return std::nullopt;
  }
  // The last page of the stream holds the total sample count; a page is at most 65307 bytes.
  const uint64_t tailLen = std::min<uint64_t>(size, 65307 * 2);
  std::vector<unsigned char> tail(tailLen);
  if (!readAt(in, size - tailLen, tail.data(), tail.size())) {
    fail(why, "cannot read the end of the file");
    return std::nullopt;
  }
  // Walk back from the end; a match must be a whole page of our stream with a real granule.
  for (std::size_t n = tail.size() < 27 ? 0 : tail.size() - 26; n-- > 0;) {
    const unsigned char* pg = &tail[n];
    if (std::memcmp(pg, "OggS", 4) != 0 || pg[4] != 0 || le32(pg + 14) != serial) continue;
    const std::size_t segs = pg[26];
    if (n + 27 + segs > tail.size()) continue;
    std::size_t body = 0;
    for (std::size_t s = 0; s < segs; ++s) body += pg[27 + s];
    const uint64_t granule = le64(pg + 6);
    if (n + 27 + segs + body > tail.size() || granule == ~uint64_t(0)) continue;
    const int64_t samples = std::max<int64_t>(0, int64_t(granule & 0x7FFFFFFFFFFFFFFFull) - preskip);
    return double(samples) / rate;
  }
  fail(why, "no final Ogg page with a sample count");
  return std::nullopt;
}

std::vector<float> resampleStereo(const std::vector<float>& in, int inRate, int outRate) {
  const int64_t inFrames = int64_t(in.size() / 2);
  if (inRate <= 0 || outRate <= 0 || inRate == outRate || inFrames == 0) return in;
  const int64_t outFrames = inFrames * outRate / inRate;
  std::vector<float> out(std::size_t(outFrames) * 2);
  const double step = double(inRate) / double(outRate);
  for (int64_t i = 0; i < outFrames; ++i) {
    const double src = double(i) * step;
    int64_t a = int64_t(src);
    if (a >= inFrames) a = inFrames - 1;
    const int64_t b = std::min(a + 1, inFrames - 1);
    const float t = float(src - double(a));
    for (int c = 0; c < 2; ++c) {
      const float x = in[std::size_t(a * 2 + c)], y = in[std::size_t(b * 2 + c)];
      out[std::size_t(i * 2 + c)] = x + (y - x) * t;
    }
  }
  return out;
}

bool decodeWav(const std::string& bytes, int outRate, std::vector<float>& out, std::string* why) {
  std::istringstream in(bytes);
  std::optional<WavInfo> w = probeWav(in, why);
  if (!w) return false;
  if (!w->plain()) return fail(why, "compressed WAV");
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const int bytesPer = w->bits / 8;
  std::vector<float> pcm(std::size_t(w->frames) * 2);
  auto sampleAt = [&](const unsigned char* p) -> float {
    if (w->format == 3) {
      if (w->bits == 32) {
        float f;
        std::memcpy(&f, p, 4);
        return finiteOrZero(f);
      }
      double d;
      std::memcpy(&d, p, 8);
      return finiteOrZero(d);
    }
    switch (w->bits) {
      case 8: return float(int(p[0]) - 128) / 128.0f;
      case 16: return float(int16_t(le16(p))) / 32768.0f;
      case 24: {
        int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        return float(v) / 8388608.0f;
      }
      default: return float(double(int32_t(le32(p))) / 2147483648.0);
    }
  };
  for (uint64_t f = 0; f < w->frames; ++f) {
    const unsigned char* frame = data + w->dataOffset + f * uint64_t(w->blockAlign);
    const float l = sampleAt(frame);
    const float r = w->channels > 1 ? sampleAt(frame + bytesPer) : l;
    pcm[std::size_t(f) * 2] = l;
    pcm[std::size_t(f) * 2 + 1] = r;
  }
  out = resampleStereo(pcm, w->rate, outRate);
  return true;
}

}  // namespace engine::audio
