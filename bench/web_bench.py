#!/usr/bin/python3
"""The page's conversion speed against the native library's, on the same document.

A TCVN3 document of --size MB (the example letter's body repeated) is converted to Unicode with
the source found from its fonts, as the page does by default: natively through liblorvex's
RtfMemConvert (in this process, by ctypes), and in headless Chromium through the page's own Web
Worker, timed from the page from the moment the file is handed to the worker until the
converted document is back (copies into and out of the module included). Each side's best of
--reps runs counts; both outputs must be the same bytes.

usage: web_bench.py SITE_DIR LIBLORVEX [--size MB] [--reps N]
"""
import argparse
import ctypes
import hashlib
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import find_chromium, make_driver, start_server, stop_server  # noqa: E402

AUTO = 255
UNICODE = 0
HERE = os.path.dirname(os.path.abspath(__file__))


def make_document(megabytes):
    with open(os.path.join(HERE, "..", "examples", "tcvn3_letter.rtf"), "rb") as f:
        letter = f.read()
    header_end = letter.index(b"\\pard")
    body = letter[header_end:letter.rindex(b"}")]
    copies = megabytes * 1024 * 1024 // len(body) + 1
    return letter[:header_end] + body * copies + b"}"


def native_run(library, document, reps):
    lorvex = ctypes.CDLL(library)
    convert = lorvex.RtfMemConvert
    convert.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p,
                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.c_int]
    capacity = len(document) * 3 + 1024
    output = ctypes.create_string_buffer(capacity)
    best = None
    for _ in range(reps):
        length = ctypes.c_int(len(document))
        size = ctypes.c_int(capacity)
        start = time.perf_counter()
        result = convert(AUTO, UNICODE, document, output, ctypes.byref(length), ctypes.byref(size), 0)
        elapsed = time.perf_counter() - start
        if result != 0:
            raise RuntimeError("RtfMemConvert gave %d" % result)
        best = elapsed if best is None else min(best, elapsed)
    # The export ends its output with a zero byte, which the page leaves out.
    return best, output.raw[:size.value - 1]


BROWSER_SCRIPT = """
const [reps, done] = [arguments[0], arguments[arguments.length - 1]];
(async () => {
  const document = await (await fetch('bench.rtf')).arrayBuffer();
  const worker = new Worker('app.js');
  let next = 1;
  const ask = (message, transfer) => new Promise((resolve) => {
    const id = next++;
    worker.addEventListener('message', function listen(event) {
      if (event.data.id !== id) return;
      worker.removeEventListener('message', listen);
      resolve(event.data);
    });
    worker.postMessage({ ...message, id }, transfer || []);
  });
  const hello = await ask({ type: 'hello' });
  if (hello.type !== 'ready') return done({ error: hello.error });
  let best = Infinity;
  let output = null;
  for (let i = 0; i < reps; ++i) {
    const bytes = document.slice(0);
    const start = performance.now();
    const reply = await ask({ type: 'convert', bytes, source: 255, target: 0 }, [bytes]);
    const elapsed = performance.now() - start;
    if (reply.verdict !== 'convert') return done({ error: JSON.stringify(reply) });
    best = Math.min(best, elapsed);
    output = reply.output;
  }
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', output));
  done({ seconds: best / 1000, length: output.length,
         sha256: Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('') });
})().catch((error) => done({ error: String(error) }));
"""


def browser_run(site, document, reps):
    work = tempfile.mkdtemp(prefix="lorvex-web-bench-")
    served = os.path.join(work, "site")
    shutil.copytree(site, served)
    with open(os.path.join(served, "bench.rtf"), "wb") as f:
        f.write(document)
    server, url = start_server(served)
    driver = None
    try:
        driver = make_driver(find_chromium(), os.path.join(work, "downloads"),
                             os.path.join(work, "profile"))
        driver.set_script_timeout(600)
        driver.get(url)
        result = driver.execute_async_script(BROWSER_SCRIPT, reps)
    finally:
        if driver is not None:
            driver.quit()
        stop_server(server)
        shutil.rmtree(work, ignore_errors=True)
    if "error" in result:
        raise RuntimeError("in the page: " + result["error"])
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("library")
    parser.add_argument("--size", type=int, default=10, help="document size in MB")
    parser.add_argument("--reps", type=int, default=5)
    args = parser.parse_args()
    if find_chromium() is None:
        print("skipped: chromium is not installed")
        return 0
    document = make_document(args.size)
    native_seconds, native_output = native_run(args.library, document, args.reps)
    page = browser_run(args.site, document, args.reps)
    if page["length"] != len(native_output) or \
            page["sha256"] != hashlib.sha256(native_output).hexdigest():
        print("FAILED: the page's conversion differs from the native library's")
        return 1
    mb = len(document) / 1e6
    print("document: %.1f MB TCVN3 RTF, converted to Unicode (source from its fonts)" % mb)
    print("native library: %8.1f ms  %7.1f MB/s" % (native_seconds * 1e3, mb / native_seconds))
    print("web page:       %8.1f ms  %7.1f MB/s" % (page["seconds"] * 1e3, mb / page["seconds"]))
    print("page / native:  %8.2f x" % (page["seconds"] / native_seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
