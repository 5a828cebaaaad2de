"""Python codecs for the Lorvex charsets: "lorvex-" and a charset name or alias, any case
("lorvex-tcvn3", "lorvex-vni", "lorvex-viqr", "lorvex-abc"). Errors "strict" raise
UnicodeEncodeError / UnicodeDecodeError at the character; "replace" writes the charset's
substitute for a character it lacks, "ignore" leaves it out; both skip bytes that are no
character."""

import codecs
from typing import Optional, Tuple

import lorvex

_PREFIX = "lorvex-"
_UNICODE = 0  # UTF-16LE units, the library's pivot for str


# The flags of lorvex.convert_text for each errors value.
_ERRORS = {"strict": {}, "replace": {"substitute": True}, "ignore": {"omit": True}}


def _options(errors: str) -> dict:
    try:
        return _ERRORS[errors]
    except KeyError:
        raise ValueError("lorvex codecs take errors 'strict', 'replace' or 'ignore', not %r"
                         % errors) from None


def _codec(name: str, charset: int) -> codecs.CodecInfo:
    def encode(text: str, errors: str = "strict") -> Tuple[bytes, int]:
        units = text.encode("utf-16-le", "surrogatepass")
        try:
            return lorvex.convert_text(units, _UNICODE, charset, **_options(errors)), len(text)
        except lorvex.TextConversionError as error:
            start = len(units[:error.offset].decode("utf-16-le", "surrogatepass"))
            raise UnicodeEncodeError(name, text, start, start + 1, error.detail) from None

    def decode(data, errors: str = "strict") -> Tuple[str, int]:
        data = bytes(data)
        try:
            units = lorvex.convert_text(data, charset, _UNICODE, **_options(errors))
        except lorvex.TextConversionError as error:
            raise UnicodeDecodeError(name, data, error.offset, error.offset + 1,
                                     error.detail) from None
        return units.decode("utf-16-le", "surrogatepass"), len(data)

    # The incremental forms hold the text until the end: a character may span the pieces.
    class IncrementalEncoder(codecs.BufferedIncrementalEncoder):
        def _buffer_encode(self, text, errors, final):
            return encode(text, errors) if final else (b"", 0)

    class IncrementalDecoder(codecs.BufferedIncrementalDecoder):
        def _buffer_decode(self, data, errors, final):
            return decode(data, errors) if final else ("", 0)

    return codecs.CodecInfo(encode, decode, name=name, incrementalencoder=IncrementalEncoder,
                            incrementaldecoder=IncrementalDecoder)


def _search(name: str) -> Optional[codecs.CodecInfo]:
    name = name.lower().replace("_", "-")
    if not name.startswith(_PREFIX):
        return None
    try:
        charset = lorvex.charset_id(name[len(_PREFIX):])
    except lorvex.CharsetError:
        return None
    return _codec(_PREFIX + lorvex.charset_name(charset).lower(), charset)


_registered = False


def register() -> None:
    """Registers the search function once."""
    global _registered
    if not _registered:
        codecs.register(_search)
        _registered = True
