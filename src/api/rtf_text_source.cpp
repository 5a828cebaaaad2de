#include "api/rtf_text_source.h"

#include "charset/charset_table.h"
#include "lorvex.h"
#include "rtf/control_word_table.h"
#include "rtf/windows_code_pages.h"
#include "stream/mem_byte_source.h"

namespace lorvex {

namespace {

// The charsets whose characters can be split over formatting: composite Unicode, VIQR and the
// letter-plus-mark charsets.
int IsJoiningCharset(CharsetId id) {
  const CharsetInfo* charset = FindCharset(id);
  return charset != nullptr && charset->joinsAcrossFormatting;
}

// A control word that stands for a character (\par, \tab, \emdash, ...): nothing joins across
// it, since the lookahead would read it as that character only if it came after the snapshot.
int IsCharacterControlWord(const RtfToken& token) {
  if (token.kind != TokenKind::ControlWord) return 0;
  // An escaped line break, which conversion copies as a control symbol.
  if (token.nameLength == 1 && token.name[0] == '\'' && token.hasParam) return 1;
  return token.keywordIndex >= 0 && token.keywordIndex < kControlWordCount &&
         ControlWordTable[token.keywordIndex].kind == Substitute;
}

}  // namespace

void RtfTextSource::BeginRun(int unicode, int units, CharsetId id, CharsetCodec* runDecoder) {
  unicodeRun = unicode;
  unitRun = units;
  codecId = id;
  decoder = runDecoder;
  hasPending = 0;
  historyCount = 0;
  hasJoined = 0;
}

int RtfTextSource::GetByteSlow(uint8_t& out) {
  if (hasPending) {
    out = static_cast<uint8_t>(pendingUnit & 0xFF);
    hasPending = 0;
    Record(out);
    return 1;
  }
  if (AtEnd()) return 0;
  if (hasJoined) {
    // The joined token still lies ahead; the driver or AtEnd passes it later.
    out = static_cast<uint8_t>(joinedUnit & 0xFF);
    hasJoined = 0;
  } else {
    out = TokenByte();
    reader.NextToken();
  }
  Record(out);
  return 1;
}

int RtfTextSource::GetUnit16Slow(uint16_t& out) {
  if (hasPending) {
    out = pendingUnit;
    hasPending = 0;
    Record(out);
    return 1;
  }
  if (AtEnd()) return 0;
  if (hasJoined) {
    out = joinedUnit;
    hasJoined = 0;
  } else {
    out = TokenUnit();
    reader.NextToken();
  }
  Record(out);
  return 1;
}

int RtfTextSource::PeekByte(uint8_t& out) {
  if (!hasPending) {
    if (AtEnd()) return 0;
    if (hasJoined) {
      pendingUnit = joinedUnit;
      hasJoined = 0;
    } else {
      pendingUnit = reader.token().unit;
      reader.NextToken();
    }
    hasPending = 1;
  }
  out = static_cast<uint8_t>(pendingUnit & 0xFF);
  return 1;
}

int RtfTextSource::PeekUnit16(uint16_t& out) {
  if (!hasPending) {
    if (AtEnd()) return 0;
    if (hasJoined) {
      pendingUnit = joinedUnit;
      hasJoined = 0;
    } else {
      pendingUnit = TokenUnit();
      reader.NextToken();
    }
    hasPending = 1;
  }
  out = pendingUnit;
  return 1;
}

int RtfTextSource::UngetByte(int byte) {
  pendingUnit = static_cast<uint16_t>(byte & 0xFF);
  hasPending = 1;
  return 1;
}

int RtfTextSource::AtEndSlow() {
  // Each pass returns or passes the joined token (clearing skipJoinedToken), so the loop goes
  // round at most twice; TryJoin joins a token at most once, so repeated end tests end too.
  for (;;) {
    if (hasPending || hasJoined) return 0;
    if (!IsConvertibleText(reader)) break;
    if (AtJoinedToken()) {
      // Its value went into a character already.
      skipJoinedToken = 0;
      reader.NextToken();
      continue;
    }
    if (TokenInRun()) return 0;
    break;
  }
  return TryJoin() ? 0 : 1;
}

int RtfTextSource::TryJoin() {
  if (!IsJoiningCharset(codecId) || historyCount == 0 || decoder == nullptr) return 0;
  if (reader.inBinary() || IsCharacterControlWord(reader.token())) return 0;
  // A byte or unit that no longer form starts with ends its character whatever follows.
  if (!decoder->MayStartLongerChar(unicodeRun || unitRun ? lastUnit : lastUnit & 0xFF)) return 0;
  // A property's text ends with its group; the lookahead would find the body's text.
  if (reader.destination() != RtfDestination::Normal) return 0;
  if (!reader.Snapshot()) return 0;
  // Read ahead as the extraction does: line ends dropped, character control words as text.
  reader.SetPlainTextMode(1);

  int joined = 0;
  uint16_t value = 0;
  int64_t start = -1;
  const auto sameCharset = [this] {
    return joinFonts_ == nullptr ||
           joinFonts_->Find(reader.fontNumber(), joinFallback_) == joinCharset_;
  };
  // A token is joined at most once: joining the one that is still waiting to be passed would
  // deliver its value again at every end test, and the run would never end.
  if (reader.SeekText() && !reader.inBinary() &&
      !(skipJoinedToken && reader.tokenStart() == joinedTokenStart) && sameCharset()) {
    start = reader.tokenStart();
    // The trial decodes on the run's own instance in the middle of its DecodeChar: the
    // decoder's per-character state must come out of the trial exactly as it went in.
    TrialDecoding* trialState = decoder->Trial();
    if (trialState != nullptr) trialState->SaveForTrial();

    uint8_t buffer[8] = {};
    RepCode code = NoChar;
    int consumed = 0;
    const RtfToken& token = reader.token();
    if (unicodeRun || unitRun) {
      const uint16_t unit = TokenUnit();
      buffer[0] = static_cast<uint8_t>(lastUnit & 0xFF);
      buffer[1] = static_cast<uint8_t>(lastUnit >> 8);
      buffer[2] = static_cast<uint8_t>(unit & 0xFF);
      buffer[3] = static_cast<uint8_t>(unit >> 8);
      MemByteSource trial(buffer, -1);
      if (decoder->DecodeChar(trial, code, consumed) && consumed > 2) {
        joined = 1;
        value = unit;
      }
    } else if (!(token.isUnicode && token.unit > 255)) {
      const uint8_t byte = TokenByte();
      buffer[0] = static_cast<uint8_t>(lastUnit & 0xFF);
      buffer[1] = byte;
      MemByteSource trial(buffer, -1);
      if (decoder->DecodeChar(trial, code, consumed) && consumed > 1) {
        joined = 1;
        value = byte;
      } else if (historyCount == 2 && FindCharset(codecId)->family == CharsetFamily::Viqr) {
        // A vowel with two marks, the second beyond the formatting.
        if (trialState != nullptr) trialState->RestoreAfterTrial();
        buffer[0] = static_cast<uint8_t>(previousUnit & 0xFF);
        buffer[1] = static_cast<uint8_t>(lastUnit & 0xFF);
        buffer[2] = byte;
        buffer[3] = 0;
        trial.Rewind();
        if (decoder->DecodeChar(trial, code, consumed) && consumed > 2) {
          joined = 1;
          value = byte;
        }
      }
    }
    if (trialState != nullptr) trialState->RestoreAfterTrial();
  }
  reader.Restore();

  if (!joined) return 0;
  joinedUnit = value;
  joinedTokenStart = start;
  hasJoined = 1;
  skipJoinedToken = 1;
  return 1;
}

}  // namespace lorvex
