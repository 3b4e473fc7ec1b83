// The packed format (see lz_format.h): a near-optimal parse by dynamic programming over the
// positions, in bits, with two states per position (after a literal run, after a match) and
// the last offset carried along the cheapest path into each state.
#include "tools/pack/lz_format.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace pack {
namespace {

constexpr uint32_t kInfinite = UINT32_MAX;
constexpr uint32_t kLargestNumber = 0xFFFF;  // the decoder counts in a 16-bit register
constexpr uint32_t kLargestOffset = 256 * 256;
constexpr uint32_t kLargestLength = kLargestNumber + 1;
// From this length on, only the longest match is tried, and no match starts inside it: all
// one byte or long repeats would otherwise cost time quadratic in their length.
constexpr uint32_t kLongMatch = 256;
constexpr int kChainLimit = 4096;  // candidates looked at per position
constexpr int kRunBuckets = 16;    // literal runs of 2^k .. 2^(k+1)-1 bytes, up to 65,535

unsigned numberBits(uint32_t n) {
  unsigned bits = 1;
  for (; n > 1; n >>= 1) bits += 2;
  return bits;
}

unsigned offsetBits(uint32_t offset) { return numberBits(((offset - 1) >> 8) + 1) + 8; }

// The lengths of the matches at each position, with the nearest offset for each length.
class MatchFinder {
 public:
  struct Match {
    uint32_t offset, shortest, longest;
  };

  explicit MatchFinder(const Bytes& data)
      : data_(data), head_(65536, -1), previous_(data.size(), -1) {}

  // Common length of the bytes at `from` and at `at` (from < at), as far as the end allows.
  uint32_t common(size_t from, size_t at) const {
    const size_t most = std::min<size_t>(data_.size() - at, kLargestLength);
    size_t n = 0;
    while (n < most && data_[from + n] == data_[at + n]) ++n;
    return static_cast<uint32_t>(n);
  }

  // The matches at `at` from the positions inserted so far, nearest first, each longer than
  // the one before it.
  void find(size_t at, std::vector<Match>& matches) const {
    matches.clear();
    if (at + 1 >= data_.size()) return;
    uint32_t best = 1;
    int steps = 0;
    for (int32_t p = head_[key(at)]; p >= 0 && steps < kChainLimit; p = previous_[p], ++steps) {
      const uint32_t offset = static_cast<uint32_t>(at - p);
      if (offset > kLargestOffset) break;
      const uint32_t length = common(p, at);
      if (length <= best) continue;
      matches.push_back({offset, best + 1, length});
      best = length;
      if (at + length == data_.size() || length == kLargestLength) break;
    }
  }

  void insert(size_t at) {
    if (at + 1 >= data_.size()) return;
    previous_[at] = head_[key(at)];
    head_[key(at)] = static_cast<int32_t>(at);
  }

 private:
  unsigned key(size_t at) const { return data_[at] | data_[at + 1] << 8; }

  const Bytes& data_;
  std::vector<int32_t> head_, previous_;
};

enum State : uint8_t { kAfterMatch, kAfterLiterals };

struct Arrival {
  uint32_t cost = kInfinite;
  uint32_t from = 0;        // where the token starts
  State fromState = kAfterMatch;
  uint32_t offset = 0;      // a match's offset (0: a literal run)
  bool repeat = false;      // the match uses the last offset again
  uint32_t lastOffset = 0;  // the last match offset on this path
};

class BitWriter {
 public:
  void bit(bool b) {
    if (left_ == 0) {
      flags_ = out_.size();
      out_.push_back(0);
      left_ = 8;
    }
    --left_;
    if (b) out_[flags_] |= static_cast<uint8_t>(1 << left_);
  }
  void number(uint32_t n) {
    int high = 31;
    while (!(n >> high & 1)) --high;
    for (int k = high - 1; k >= 0; --k) {
      bit(true);
      bit(n >> k & 1);
    }
    bit(false);
  }
  void byte(uint8_t b) { out_.push_back(b); }
  Bytes& bytes() { return out_; }

 private:
  Bytes out_;
  size_t flags_ = 0;
  int left_ = 0;
};

// Cheapest literal run ending at each position: for each bucket of run lengths that cost the
// same bits, the start with the least (cost so far - 8 bits per byte) in a sliding window.
class LiteralRuns {
 public:
  explicit LiteralRuns(const std::vector<Arrival>& afterMatch) : afterMatch_(afterMatch) {}

  // The best run ending at `end` (> 0), all arrivals before it being final.
  Arrival best(size_t end) {
    Arrival result;
    int64_t bestCost = INT64_MAX;
    for (int k = 0; k < kRunBuckets; ++k) {
      const size_t shortest = size_t{1} << k, longest = (size_t{2} << k) - 1;
      std::deque<uint32_t>& window = windows_[k];
      if (end >= shortest) {
        const uint32_t start = static_cast<uint32_t>(end - shortest);
        if (afterMatch_[start].cost != kInfinite) {
          while (!window.empty() && value(window.back()) >= value(start)) window.pop_back();
          window.push_back(start);
        }
      }
      while (!window.empty() && window.front() + longest < end) window.pop_front();
      if (window.empty()) continue;
      const int64_t cost = value(window.front()) + 8 * static_cast<int64_t>(end) + 1 + 2 * k + 1;
      if (cost < bestCost) {
        bestCost = cost;
        result.from = window.front();
      }
    }
    if (bestCost != INT64_MAX) {
      result.cost = static_cast<uint32_t>(bestCost);
      result.lastOffset = afterMatch_[result.from].lastOffset;
    }
    return result;
  }

 private:
  int64_t value(uint32_t start) const {
    return static_cast<int64_t>(afterMatch_[start].cost) - 8 * static_cast<int64_t>(start);
  }

  const std::vector<Arrival>& afterMatch_;
  std::deque<uint32_t> windows_[kRunBuckets];
};

void relax(Arrival& to, const Arrival& candidate) {
  if (candidate.cost < to.cost) to = candidate;
}

}  // namespace

Bytes encode(const Bytes& input) {
  const size_t n = input.size();
  std::vector<Arrival> afterMatch(n + 1), afterLiterals(n + 1);
  afterMatch[0].cost = 0;
  MatchFinder finder(input);
  LiteralRuns runs(afterMatch);
  std::vector<MatchFinder::Match> matches;
  size_t searchFrom = 0;  // no search inside a long match

  for (size_t at = 0; at <= n; ++at) {
    if (at > 0) afterLiterals[at] = runs.best(at);
    if (at == n) break;
    matches.clear();
    if (at >= searchFrom) finder.find(at, matches);
    finder.insert(at);
    if (!matches.empty() && matches.back().longest >= kLongMatch)
      searchFrom = at + matches.back().longest;

    for (State state : {kAfterMatch, kAfterLiterals}) {
      const Arrival& here = state == kAfterMatch ? afterMatch[at] : afterLiterals[at];
      if (here.cost == kInfinite) continue;
      // lengths: arrivals after a match of each length in [shortest, longest] from here.
      auto lengths = [&](uint32_t offset, bool repeat, uint32_t shortest, uint32_t longest) {
        const unsigned offsetCost = repeat ? 0 : offsetBits(offset);
        for (uint32_t length = shortest; length <= longest; ++length) {
          if (length > kLongMatch && length < longest) length = longest;
          Arrival a;
          a.cost = here.cost + 1 + offsetCost + numberBits(length - 1);
          a.from = static_cast<uint32_t>(at);
          a.fromState = state;
          a.offset = a.lastOffset = offset;
          a.repeat = repeat;
          relax(afterMatch[at + length], a);
        }
      };
      for (const MatchFinder::Match& m : matches) lengths(m.offset, false, m.shortest, m.longest);
      const uint32_t last = here.lastOffset;
      if (state == kAfterLiterals && last != 0 && last <= at)
        lengths(last, true, 2, finder.common(at - last, at));
    }
  }

  // The cheapest path, from the end back to the start, then written from the start.
  struct Token {
    uint32_t start, length, offset;
    bool repeat;
  };
  std::vector<Token> tokens;
  size_t at = n;
  State state = afterLiterals[n].cost < afterMatch[n].cost ? kAfterLiterals : kAfterMatch;
  while (at > 0) {
    const Arrival& a = state == kAfterMatch ? afterMatch[at] : afterLiterals[at];
    tokens.push_back({a.from, static_cast<uint32_t>(at - a.from), a.offset, a.repeat});
    at = a.from;
    state = state == kAfterMatch ? a.fromState : kAfterMatch;
  }
  std::reverse(tokens.begin(), tokens.end());

  BitWriter out;
  bool afterRun = false;
  for (const Token& t : tokens) {
    if (t.offset == 0) {
      out.bit(false);
      out.number(t.length);
      for (uint32_t i = 0; i < t.length; ++i) out.byte(input[t.start + i]);
      afterRun = true;
      continue;
    }
    if (t.repeat) {
      out.bit(true);
    } else {
      out.bit(!afterRun);
      out.number(((t.offset - 1) >> 8) + 1);
      out.byte(static_cast<uint8_t>((t.offset - 1) & 0xFF));
    }
    out.number(t.length - 1);
    afterRun = false;
  }
  return std::move(out.bytes());
}

bool decode(const Bytes& packed, size_t length, Bytes& output) {
  output.clear();
  size_t in = 0;
  uint8_t flags = 0;
  int left = 0;
  auto bit = [&](bool& b) {
    if (left == 0) {
      if (in >= packed.size()) return false;
      flags = packed[in++];
      left = 8;
    }
    --left;
    b = flags >> left & 1;
    return true;
  };
  auto number = [&](uint32_t& n) {
    n = 1;
    for (bool more, b;;) {
      if (!bit(more)) return false;
      if (!more) return true;
      if (!bit(b)) return false;
      n = n * 2 + b;
      if (n > kLargestNumber) return false;
    }
  };

  uint32_t last = 0;
  bool afterRun = false;
  while (output.size() < length) {
    bool b;
    if (!bit(b)) return false;
    bool newOffset = !b;
    if (!afterRun) {
      if (!b) {
        uint32_t count;
        if (!number(count) || output.size() + count > length || in + count > packed.size())
          return false;
        output.insert(output.end(), packed.begin() + in, packed.begin() + in + count);
        in += count;
        afterRun = true;
        continue;
      }
      newOffset = true;
    }
    if (newOffset) {
      uint32_t high;
      if (!number(high) || high > 256 || in >= packed.size()) return false;
      last = (high - 1) * 256 + packed[in++] + 1;
    } else if (last == 0) {
      return false;
    }
    uint32_t code;
    if (!number(code)) return false;
    const size_t count = code + 1;
    if (last > output.size() || output.size() + count > length) return false;
    for (size_t i = 0; i < count; ++i) output.push_back(output[output.size() - last]);
    afterRun = false;
  }
  return in == packed.size();
}

}  // namespace pack
