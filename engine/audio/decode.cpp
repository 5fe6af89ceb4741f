/*
 * Reads lengths and samples out of WAV and Ogg Vorbis files without needing a sound device.
 * probeWav walks the chunks of a WAV and fills in WavInfo; decodeWav runs the same walk over bytes
 * in memory, then turns each frame into stereo float and resamples the result to the rate asked
 * for. The Ogg functions share OggFile, which opens, checks and reads the file, and differ in what
 * they keep: a length, all the samples, or an open stream. Ogg samples stay at the file's own
 * rate.
 */
#include "engine/audio/decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include <vorbis/vorbisfile.h>

namespace engine::audio {

namespace {

uint32_t le32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

bool fail(std::string* why, const char* text) {
  if (why) *why = text;
  return false;
}

uint64_t streamSize(std::istream& in) {
  // An earlier read past the end leaves failbit set, which would make these seeks fail.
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
  // Checked before the clamp, which would let NaN through; infinity becomes 0, not 1.
  if (!std::isfinite(v)) return 0.0f;
  return float(std::clamp(v, -1.0, 1.0));
}

}  // namespace

std::optional<WavInfo> probeWav(std::istream& in, std::string* why) {
  const uint64_t size = streamSize(in);
  unsigned char head[12];
  if (size < 12 || !readAt(in, 0, head, 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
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
    // The loop condition keeps body <= size, so the subtraction cannot wrap. In a 100-byte file, a
    // data chunk with its body at 44 and a declared 1000 bytes is cut to 56.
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
    // Chunk bodies are padded to an even size: after a 5-byte body the next header is 6 bytes on.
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
    const bool okBits =
        w.format == 1 ? (w.bits == 8 || w.bits == 16 || w.bits == 24 || w.bits == 32) : (w.bits == 32 || w.bits == 64);
    // A frame must have room for every channel, since decodeWav reads the second sample at
    // bytesPer from the frame's start. A larger block is accepted and its spare bytes skipped.
    if (!okBits || w.blockAlign < w.channels * bytesPer) {
      fail(why, "unsupported sample size");
      return std::nullopt;
    }
    // Rounds down, so a partial last frame is dropped: 1003 bytes in blocks of 4 give 250 frames.
    w.frames = w.dataBytes / uint64_t(w.blockAlign);
  } else if (factFrames) {
    w.frames = *factFrames;
  } else {
    // Compressed without a fact chunk: time it by its average byte rate.
    if (avgBytes == 0) {
      fail(why, "compressed WAV without a length");
      return std::nullopt;
    }
    // For example, 16000 bytes at 8000 bytes a second and 22050 Hz give 2 s, or 44100 frames.
    w.frames = uint64_t(double(w.dataBytes) / double(avgBytes) * double(w.rate));
  }
  return w;
}

namespace {

const char* ovError(int code) {
  switch (code) {
    case OV_EREAD: return "read error";
    case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EFAULT: return "decoder fault";
    case OV_EBADLINK: return "damaged Ogg stream";
    case OV_ENOSEEK: return "the file cannot be searched";
    case OV_HOLE: return "a gap in the data";
    default: return "cannot decode the file";
  }
}

// An open file, closed with it.
class OggFile {
 public:
  bool open(const std::string& file, std::string* why) {
    const int r = ov_fopen(file.c_str(), &vf_);
    if (r != 0) return fail(why, r == OV_FALSE ? "cannot open the file" : ovError(r));
    // Set before the checks that follow, so that a file turned down by them is still cleared by
    // the destructor. A failed ov_fopen leaves nothing to clear.
    open_ = true;
    const vorbis_info* vi = ov_info(&vf_, -1);
    if (!vi || vi->channels < 1 || vi->rate < 1) return fail(why, "bad channel count or rate");
    // Totals and rewinding both need a seekable file.
    if (ov_seekable(&vf_) == 0) return fail(why, ovError(OV_ENOSEEK));
    channels_ = vi->channels;
    rate_ = int(std::min<long>(vi->rate, 1L << 30));
    return true;
  }
  ~OggFile() {
    if (open_) ov_clear(&vf_);
  }
  OggVorbis_File* vf() { return &vf_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }

  // Up to frames frames as mono or stereo interleaved floats; 0 at the end, -1 on an error.
  long read(float* out, std::size_t frames) {
    const int outCh = std::min(channels_, 2);
    std::size_t got = 0;
    while (got < frames) {
      float** pcm = nullptr;
      int section = 0;
      const long n = ov_read_float(&vf_, &pcm, int(std::min<std::size_t>(frames - got, 4096)), &section);
      if (n == OV_HOLE) continue;  // a gap is skipped; what follows still plays
      // Frames already read are handed over first; -1 comes only when this call has nothing to
      // give.
      if (n < 0) return got ? long(got) : -1;
      if (n == 0) break;
      // The library hands back one array per channel; this interleaves them. In stereo, the right
      // sample of frame 4096 lands at 4096 * 2 + 1 = 8193.
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < outCh; ++c)
          out[(got + std::size_t(i)) * std::size_t(outCh) + std::size_t(c)] = finiteOrZero(pcm[c][i]);
      got += std::size_t(n);
    }
    return long(got);
  }

 private:
  OggVorbis_File vf_{};
  bool open_ = false;
  int channels_ = 0;
  int rate_ = 0;
};

class OggStream : public Mixer::Stream {
 public:
  bool open(const std::string& file, std::string* why) { return f_.open(file, why); }
  int rate() const override { return f_.rate(); }
  int channels() const override { return std::min(f_.channels(), 2); }
  std::size_t read(float* out, std::size_t frames) override {
    const long n = f_.read(out, frames);
    // The mixer knows no error value, so a read error looks like the end of the source to it.
    return n > 0 ? std::size_t(n) : 0;
  }
  bool rewind() override { return ov_pcm_seek(f_.vf(), 0) == 0; }

 private:
  OggFile f_;
};

}  // namespace

std::optional<double> oggLength(const std::string& file, std::string* why) {
  OggFile f;
  if (!f.open(file, why)) return std::nullopt;
  const ogg_int64_t frames = ov_pcm_total(f.vf(), -1);
  if (frames < 0) {
    fail(why, "no length in the file");
    return std::nullopt;
  }
  return double(frames) / double(f.rate());
}

bool decodeOgg(const std::string& file, Mixer::Samples& out, std::string* why) {
  OggFile f;
  if (!f.open(file, why)) return false;
  const int ch = std::min(f.channels(), 2);
  const ogg_int64_t total = ov_pcm_total(f.vf(), -1);
  std::vector<float> data(std::size_t(std::max<ogg_int64_t>(total, 0)) * std::size_t(ch));
  std::size_t got = 0;
  for (;;) {
    // Every read needs room for 4096 frames. With a 10000-frame stereo file and got at 8192, 24576
    // floats are needed against 20000 held, so it grows; the resize after the loop trims the
    // excess.
    if (got * std::size_t(ch) + 4096 * std::size_t(ch) > data.size())
      data.resize(got * std::size_t(ch) + 4096 * std::size_t(ch));
    const long n = f.read(data.data() + got * std::size_t(ch), 4096);
    if (n < 0) return fail(why, "damaged Ogg stream");
    if (n == 0) break;
    got += std::size_t(n);
  }
  data.resize(got * std::size_t(ch));
  out.rate = f.rate();
  out.channels = ch;
  out.data = std::move(data);
  return true;
}

std::unique_ptr<Mixer::Stream> openOggStream(const std::string& file, std::string* why) {
  auto s = std::make_unique<OggStream>();
  if (!s->open(file, why)) return nullptr;
  return s;
}

std::vector<float> resampleStereo(const std::vector<float>& in, int inRate, int outRate) {
  const int64_t inFrames = int64_t(in.size() / 2);
  if (inRate <= 0 || outRate <= 0 || inRate == outRate || inFrames == 0) return in;
  // Multiplied before dividing to keep the fraction: 3 frames from 24000 to 48000 Hz give 6.
  const int64_t outFrames = inFrames * outRate / inRate;
  std::vector<float> out(std::size_t(outFrames) * 2);
  const double step = double(inRate) / double(outRate);
  for (int64_t i = 0; i < outFrames; ++i) {
    const double src = double(i) * step;
    int64_t a = int64_t(src);
    if (a >= inFrames) a = inFrames - 1;
    // At the last frame b equals a, so the value is held. In that example output 5 maps to 2.5,
    // with a and b both 2, while output 1 lies halfway between frames 0 and 1.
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
      // 8-bit WAV is unsigned with 128 as silence: 0 gives -1 and 192 gives 0.5.
      case 8: return float(int(p[0]) - 128) / 128.0f;
      case 16: return float(int16_t(le16(p))) / 32768.0f;
      case 24: {
        // Placed in the top three bytes and shifted back down so the sign carries over: bytes 00
        // 00 80 give -8388608, which scales to -1.
        int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
        return float(v) / 8388608.0f;
      }
      default: return float(double(int32_t(le32(p))) / 2147483648.0);
    }
  };
  for (uint64_t f = 0; f < w->frames; ++f) {
    const unsigned char* frame = data + w->dataOffset + f * uint64_t(w->blockAlign);
    const float l = sampleAt(frame);
    // Mono goes to both sides; past two channels the rest are left out.
    const float r = w->channels > 1 ? sampleAt(frame + bytesPer) : l;
    pcm[std::size_t(f) * 2] = l;
    pcm[std::size_t(f) * 2 + 1] = r;
  }
  out = resampleStereo(pcm, w->rate, outRate);
  return true;
}

}  // namespace engine::audio
