#!/usr/bin/python3
"""The web page in headless Chromium: documents picked and dropped, converted, downloaded one by
one and as a zip, each compared byte for byte with the command's conversion of the same file;
pasted TCVN3 text; the refusal messages in both languages; no request to any other place than
the page's own server, and the conversions done after that server has stopped.

usage: test_page.py SITE_DIR LORVEX EXAMPLES_DIR WORK_DIR [--screenshot PNG]
Exit 0 when every check holds, 1 on a failed check. Without Chromium or Selenium the test is
skipped (exit 0) with its reason, except under CI=true, where they must be there.
"""
import argparse
import glob
import io
import json
import os
import shutil
import subprocess
import sys
import time
import zipfile

from browser import find_chromium, make_driver, start_server, stop_server

TIMEOUT = 60


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def native_conversion(lorvex, path, work, source="auto"):
    """The command's conversion of path to Unicode, from source (by default the one the
    document's fonts say): its bytes, or None when the command refused the document."""
    out = os.path.join(work, "native", source, os.path.basename(path))
    os.makedirs(os.path.dirname(out), exist_ok=True)
    if os.path.exists(out):
        os.remove(out)
    run = subprocess.run([lorvex, "convert", "--from", source, "--to", "UNICODE", path, "-o", out],
                         capture_output=True)
    if run.returncode != 0 or not os.path.exists(out):
        return None
    with open(out, "rb") as f:
        return f.read()


def wait_for(description, test, timeout=TIMEOUT):
    end = time.time() + timeout
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    raise Failure("timed out waiting for " + description)


def downloaded(downloads, name):
    path = os.path.join(downloads, name)

    def ready():
        partial = glob.glob(os.path.join(downloads, "*.crdownload"))
        return os.path.exists(path) and not partial
    wait_for("the download " + name, ready)
    with open(path, "rb") as f:
        return f.read()


DROP_SCRIPT = """
const [files] = arguments;
const transfer = new DataTransfer();
for (const [name, base64] of files) {
  const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  transfer.items.add(new File([bytes], name));
}
const drop = document.getElementById('drop');
drop.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
drop.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
"""

OFFLINE_COPY_SCRIPT = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready
  .then(() => caches.open('lorvex-site'))
  .then((cache) => cache.keys())
  .then((keys) => done(keys.map((request) => new URL(request.url).pathname.slice(1))))
  .catch((error) => done(['error: ' + error]));
"""

ROWS_SCRIPT = """
return Array.from(document.querySelectorAll('#files tbody tr:not(.preview)')).map((tr) => ({
  name: tr.cells[0].textContent, detected: tr.cells[2].textContent,
  result: tr.cells[4].textContent, state: tr.cells[4].dataset.state,
  download: !tr.querySelector('button.download').hidden }));
"""


def run(args):
    import base64
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select

    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    downloads = os.path.join(work, "downloads")
    inputs = os.path.join(work, "inputs")
    os.makedirs(downloads)
    os.makedirs(inputs)

    examples = sorted(glob.glob(os.path.join(args.examples, "*.rtf")))
    check(examples, "no example documents in " + args.examples)
    # Dropped beside the examples: a file that is not RTF, an RTF document that shows no charset,
    # and a file over the page's bound (sparse: nothing of it is read).
    dropped = {
        "notes.txt": b"plain text, not a document\n",
        "no_charset.rtf": b"{\\rtf1\\ansi plain ASCII text, no font says what it is\\par}",
    }
    for name, data in dropped.items():
        with open(os.path.join(inputs, name), "wb") as f:
            f.write(data)
    huge = os.path.join(inputs, "huge.rtf")
    with open(huge, "wb") as f:
        f.truncate(201 * 1024 * 1024)

    chromium = find_chromium()
    server, url = start_server(args.site)
    driver = None
    try:
        driver = make_driver(chromium, downloads, os.path.join(work, "profile"))
        driver.get(url)
        wait_for("the page to load its converter",
                 lambda: driver.find_element(By.ID, "status").get_attribute("data-state") != "loading")
        status = driver.find_element(By.ID, "status")
        check(status.get_attribute("data-state") == "ready", "the page failed: " + status.text)
        check(driver.find_element(By.TAG_NAME, "html").get_attribute("lang") == "vi",
              "the page does not start in Vietnamese")
        check("không tệp nào được gửi đi" in driver.find_element(By.ID, "private").text,
              "the page does not say that nothing leaves the computer")

        # Everything from here on runs with the server gone: the page works offline once loaded,
        # and opens again from its offline copy.
        kept = driver.execute_async_script(OFFLINE_COPY_SCRIPT)
        check(sorted(kept) == sorted(["", "index.html", "app.js", "style.css", "lorvex.js", "lorvex.wasm"]),
              "the offline copy holds %s" % kept)
        stop_server(server)
        driver.refresh()
        wait_for("the page to open again offline",
                 lambda: driver.find_element(By.ID, "status").get_attribute("data-state") == "ready")

        picker = driver.find_element(By.ID, "pick")
        picker.send_keys("\n".join(os.path.abspath(p) for p in examples + [huge]))
        driver.execute_script(DROP_SCRIPT, [[name, base64.b64encode(data).decode()]
                                            for name, data in dropped.items()])
        names = [os.path.basename(p) for p in examples] + ["huge.rtf"] + list(dropped)
        wait_for("every file to be listed with its detected charset",
                 lambda: len(driver.execute_script(ROWS_SCRIPT)) == len(names) and
                 all(row["detected"] != "…" for row in driver.execute_script(ROWS_SCRIPT)))
        detected = {row["name"]: row["detected"] for row in driver.execute_script(ROWS_SCRIPT)}
        check(detected["tcvn3_letter.rtf"] == "TCVN3" and detected["vni_report.rtf"] == "VNI",
              "detected charsets: %s" % detected)

        driver.find_element(By.ID, "convert").click()
        wait_for("the conversions to end", lambda: all(
            row["state"] not in ("waiting", "working") for row in driver.execute_script(ROWS_SCRIPT)))
        rows = {row["name"]: row for row in driver.execute_script(ROWS_SCRIPT)}
        check(driver.find_element(By.ID, "progress").get_attribute("value") ==
              driver.find_element(By.ID, "progress").get_attribute("max"), "the progress bar is not full")

        expected = {}
        for path in examples + [os.path.join(inputs, name) for name in dropped]:
            expected[os.path.basename(path)] = native_conversion(args.lorvex, path, work)
        check(expected["tcvn3_letter.rtf"] is not None, "the command did not convert the letter")

        # A document left as it is comes back as it is: the page's answer is the file itself,
        # and the command writes it unchanged or not at all.
        originals = {}
        for path in examples + [os.path.join(inputs, name) for name in dropped]:
            with open(path, "rb") as f:
                originals[os.path.basename(path)] = f.read()
        answers = {}
        buttons = driver.find_elements(By.CSS_SELECTOR, "#files button.download")
        for name, button in zip(names, buttons):
            native = expected.get(name)
            row = rows[name]
            if row["state"] == "unchanged":
                check(native in (None, originals[name]), "%s: left as it is, but the command converts it" % name)
                answers[name] = originals[name]
            elif native is None:
                check(not row["download"] and row["state"] == "refused",
                      "%s: the command refused it, the page says %s" % (name, row))
                continue
            else:
                answers[name] = native
            check(row["download"], "%s: no download (%s)" % (name, row))
            button.click()
            check(downloaded(downloads, name) == answers[name],
                  "%s: the download differs from the command's answer" % name)
        check(rows["hello.rtf"]["result"] == "giữ nguyên: đã là Unicode", "hello.rtf: %s" % rows["hello.rtf"])

        check(rows["notes.txt"]["result"] == "không phải văn bản RTF", "notes.txt: %s" % rows["notes.txt"])
        check(rows["no_charset.rtf"]["result"].startswith("giữ nguyên: không nhận ra bảng mã"),
              "no_charset.rtf: %s" % rows["no_charset.rtf"])
        check(rows["huge.rtf"]["result"].startswith("tệp quá lớn"), "huge.rtf: %s" % rows["huge.rtf"])

        # The converted letter's text under its row.
        letter = names.index("tcvn3_letter.rtf")
        driver.find_elements(By.CSS_SELECTOR, "#files button.view")[letter].click()
        preview = driver.find_elements(By.CSS_SELECTOR, "#files tr.preview")[letter]
        wait_for("the letter's text", lambda: "Kính gửi: Ông Nguyễn Văn An," in preview.text)

        driver.find_element(By.ID, "download-all").click()
        with zipfile.ZipFile(io.BytesIO(downloaded(downloads, "lorvex.zip"))) as archive:
            check(archive.testzip() is None, "the zip has a bad entry")
            stored = {info.filename: archive.read(info) for info in archive.infolist()}
        check(stored == answers, "the zip's entries differ from the command's answers: %s" % sorted(stored))

        # Pasted text, its charset found from its words: TCVN3, then VNI.
        source = driver.find_element(By.ID, "text-input")
        output = driver.find_element(By.ID, "text-output")
        found = driver.find_element(By.ID, "text-found")
        for legacy, charset in (("Chóng t«i lµ ng­êi ViÖt Nam", "TCVN3"),
                                ("Chuùng toâi laø ngöôøi Vieät Nam", "VNI")):
            source.clear()
            source.send_keys(legacy)
            wait_for("the pasted %s text to be found %s and converted" % (charset, charset),
                     lambda: output.get_attribute("value") == "Chúng tôi là người Việt Nam" and
                     found.text == "Nhận ra: " + charset)
        Select(driver.find_element(By.ID, "text-source")).select_by_visible_text("TCVN3")
        source.clear()
        source.send_keys("Chóng t«i lµ ng­êi ViÖt Nam")
        wait_for("the pasted text from TCVN3 by hand, with nothing shown as found",
                 lambda: output.get_attribute("value") == "Chúng tôi là người Việt Nam" and
                 found.text == "")
        # And back: Unicode text to TCVN3, shown as a TCVN3 font's bytes show without the font.
        Select(driver.find_element(By.ID, "text-source")).select_by_visible_text("Unicode")
        Select(driver.find_element(By.ID, "text-target")).select_by_visible_text("TCVN3")
        source.clear()
        source.send_keys("Chúng tôi")
        wait_for("Unicode text to be converted to TCVN3",
                 lambda: output.get_attribute("value") == "Chóng t«i")
        Select(driver.find_element(By.ID, "text-source")).select_by_visible_text("TCVN3")
        Select(driver.find_element(By.ID, "text-target")).select_by_visible_text("Unicode")
        source.clear()
        source.send_keys("Chóng t«i lµ ng­êi ViÖt Nam")
        wait_for("the pasted text to be converted again",
                 lambda: output.get_attribute("value") == "Chúng tôi là người Việt Nam")

        if args.screenshot:
            driver.save_screenshot(args.screenshot)
        driver.save_screenshot(os.path.join(work, "page.png"))

        driver.find_element(By.CSS_SELECTOR, "#languages button[data-lang=en]").click()
        rows = {row["name"]: row for row in driver.execute_script(ROWS_SCRIPT)}
        check(rows["notes.txt"]["result"] == "not an RTF document", "in English: %s" % rows["notes.txt"])
        check(rows["no_charset.rtf"]["result"].startswith("left as it is: charset not recognised"),
              "in English: %s" % rows["no_charset.rtf"])
        check("no file is sent anywhere" in driver.find_element(By.ID, "private").text,
              "the English page does not say that nothing leaves the computer")

        # The source chosen by hand for the document that shows none.
        row = driver.find_elements(By.CSS_SELECTOR, "#files tbody tr:not(.preview)")[
            names.index("no_charset.rtf")]
        Select(row.find_element(By.TAG_NAME, "select")).select_by_visible_text("TCVN3")
        driver.find_element(By.ID, "convert").click()
        wait_for("the conversion by hand", lambda: driver.execute_script(ROWS_SCRIPT)[
            names.index("no_charset.rtf")]["state"] == "convert")
        row.find_element(By.CSS_SELECTOR, "button.download").click()
        check(downloaded(downloads, "no_charset.rtf") ==
              native_conversion(args.lorvex, os.path.join(inputs, "no_charset.rtf"), work, "TCVN3"),
              "no_charset.rtf from TCVN3: the download differs from the command's conversion")

        origin = url.rstrip("/")
        for entry in driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] != "Network.requestWillBeSent":
                continue
            asked = message["params"]["request"]["url"]
            if asked.startswith(("chrome:", "chrome-untrusted:", "about:")):
                continue  # the browser's own pages, such as the new tab before the page is opened
            check(asked.startswith(origin + "/") or asked.startswith(("blob:", "data:")),
                  "the page asked another place: " + asked)
        errors = [entry for entry in driver.get_log("browser") if entry["level"] == "SEVERE"
                  and "favicon" not in entry["message"]]
        check(not errors, "the browser console has errors: %s" % errors)
    finally:
        if driver is not None:
            driver.quit()
        stop_server(server)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("lorvex")
    parser.add_argument("examples")
    parser.add_argument("work")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    missing = None
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing = "python3-selenium"
    if find_chromium() is None:
        missing = "chromium"
    if missing:
        print("skipped: %s is not installed" % missing)
        return 1 if os.environ.get("CI") == "true" else 0
    try:
        run(args)
    except Failure as failure:
        print("FAILED:", failure)
        return 1
    print("web page: every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
