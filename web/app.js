// Lorvex in the browser. This one script is the page, its Web Worker and its service worker:
// the page lists the documents and shows the results, the worker runs the library (lorvex.js,
// lorvex.wasm) on them, the service worker keeps the site for offline use. Nothing is sent anywhere: the files are read, converted and saved on this computer.
'use strict';

// Values of include/lorvex.h.
const LORVEX = {
  OK: 0,
  UNICODE: 0, UTF8: 1, UNI_COMP: 4, UVIQR: 11, TCVN3: 20, AUTO: 255,
  SUBSTITUTE: 4, NFC: 8, DETECTED_MIXED: 1,
};
// Documents larger than this are refused before they are read: the input, its conversion and
// the download must all fit in the tab's memory.
const MAX_DOCUMENT_BYTES = 200 * 1024 * 1024;
// The charset detector reads the start of a document only; this much of it is handed over.
const DETECT_BYTES = 8 * 1024 * 1024;
// lorvex_web_detect_text: 7-bit text, which every ASCII-based charset reads alike.
const PLAIN_ASCII = -3;
// A worker's instance that has grown beyond this is replaced after the document that grew it.
const KEEP_MEMORY_BYTES = 256 * 1024 * 1024;
// A converted document's text is shown up to this many characters.
const PREVIEW_CHARACTERS = 4000;

if (typeof document !== 'undefined') {
  runPage();
} else if (typeof ServiceWorkerGlobalScope !== 'undefined' && self instanceof ServiceWorkerGlobalScope) {
  keepSiteOffline();
} else {
  runWorker();
}

// ---- the offline copy -------------------------------------------------------------------------

// As the page's service worker: the site's files are fetched from the network when it answers,
// else from the copy kept of them, so that the page opens and converts offline once loaded.
function keepSiteOffline() {
  const CACHE = 'lorvex-site';
  const FILES = ['./', 'index.html', 'app.js', 'style.css', 'lorvex.js', 'lorvex.wasm'];
  self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)));
    self.skipWaiting();
  });
  self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
  self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy));
      }
      return response;
    }).catch(() => caches.match(request, { ignoreSearch: true })
      .then((kept) => kept || Response.error())));
  });
}

// Pasted text is Unicode; text in a legacy charset is pasted as its font shows it without the
// font, which is how Windows shows its bytes: in Windows-1252. UTF-8 and UVIQR text is UTF-8.
const windows1252 = new TextDecoder('windows-1252');
let windows1252Bytes = null;

function isUtf8Text(charset) {
  return charset === LORVEX.UTF8 || charset === LORVEX.UVIQR;
}

// The Windows-1252 bytes of text; null when a character has none.
function windows1252Of(text) {
  if (windows1252Bytes === null) {
    windows1252Bytes = new Map();
    for (let byte = 0; byte < 256; ++byte) {
      windows1252Bytes.set(windows1252.decode(Uint8Array.of(byte)), byte);
    }
  }
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) {
    const byte = windows1252Bytes.get(text[i]);
    if (byte === undefined) return null;
    bytes[i] = byte;
  }
  return bytes;
}

function textBytes(text, charset) {
  if (isUtf8Text(charset)) return new TextEncoder().encode(text);
  return windows1252Of(text) ?? Uint8Array.from(text, (c) => windows1252Bytes.get(c) ?? 0x3F);
}

function shownText(bytes, charset) {
  return isUtf8Text(charset) ? new TextDecoder().decode(bytes) : windows1252.decode(bytes);
}

// ---- the worker -------------------------------------------------------------------------------

function runWorker() {
  let compiled = null;  // the compiled WebAssembly module, instantiated afresh after a failure
  let lorvex = null;    // the running instance

  async function start() {
    importScripts('lorvex.js');
    const response = await fetch('lorvex.wasm');
    if (!response.ok) throw new Error('lorvex.wasm: ' + response.status);
    compiled = await WebAssembly.compile(await response.arrayBuffer());
    await instance();
  }

  // The running instance, made from the compiled module when there is none (at the start, and
  // after a document ran the previous one out of memory or into a fault).
  async function instance() {
    if (lorvex === null) {
      lorvex = await createLorvexModule({
        instantiateWasm(imports, done) {
          WebAssembly.instantiate(compiled, imports).then((made) => done(made));
          return {};
        },
      });
    }
    return lorvex;
  }

  // The charset table: lorvex_charset_at's rows { int id; const char* name, *aliases,
  // *description; }, four 32-bit fields in WebAssembly.
  function charsets(m) {
    const list = [];
    for (let row = 0; ; ++row) {
      const place = m._lorvex_charset_at(row);
      if (place === 0) break;
      const field = (n) => m.HEAP32[(place >> 2) + n];
      list.push({ id: field(0), name: m.UTF8ToString(field(1)), description: m.UTF8ToString(field(3)) });
    }
    return list;
  }

  // Copies bytes into the module's memory; the caller frees the place.
  function put(m, bytes) {
    const place = m._malloc(Math.max(bytes.length, 1));
    if (place === 0) return 0;
    m.HEAPU8.set(bytes, place);
    return place;
  }

  // lorvex_detect into a lorvex_detection: { int verdict, charset, mixed_count, mixed[24];
  // char text[192]; }.
  const DETECTION_BYTES = 4 * 27 + 192;
  function detect(m, bytes) {
    const input = put(m, bytes);
    const detection = m._malloc(DETECTION_BYTES);
    let found = { charset: -1, mixed: [] };
    if (input !== 0 && detection !== 0 && m._lorvex_detect(input, bytes.length, detection) === LORVEX.OK) {
      const field = (n) => m.HEAP32[(detection >> 2) + n];
      const mixed = Array.from({ length: field(2) }, (_, i) => field(3 + i));
      found = field(0) === LORVEX.DETECTED_MIXED ? { charset: -2, mixed } : { charset: field(1), mixed: [] };
    }
    m._free(detection);
    m._free(input);
    return found;
  }

  // One document through lorvex_convert, the command's checked conversion: { verdict:
  // 'convert' | 'unchanged' | 'refused' | 'failed', reason, output }. An unchanged document's
  // answer is the document itself. lorvex_report: { int verdict, source; char reason[192]; }.
  const VERDICTS = ['convert', 'unchanged', 'refused', 'failed'];
  function convert(m, bytes, source, target) {
    const input = put(m, bytes);
    const buffer = m._malloc(12);
    const report = m._malloc(200);
    let outcome = { verdict: 'failed', reason: 'out of memory' };
    if (input !== 0 && buffer !== 0 && report !== 0) {
      m.HEAP32.fill(0, buffer >> 2, (buffer >> 2) + 3);
      m.HEAP32.fill(0, report >> 2, (report >> 2) + 50);
      m._lorvex_convert(source, target, input, bytes.length, 0, buffer, report);
      const verdict = VERDICTS[m.HEAP32[report >> 2]] || 'failed';
      outcome = { verdict, reason: m.UTF8ToString(report + 8, 192) };
      if (verdict === 'convert') {
        const data = m.HEAPU32[buffer >> 2];
        outcome.output = m.HEAPU8.slice(data, data + m.HEAPU32[(buffer >> 2) + 1]);
        outcome.reason = null;
      } else if (verdict === 'unchanged') {
        outcome.output = bytes.slice();
      }
      m._lorvex_buffer_free(buffer);
    }
    m._free(report);
    m._free(buffer);
    m._free(input);
    return outcome;
  }

  // The charset of pasted text: text with a character that Windows-1252 lacks is Unicode; other
  // text is taken as a legacy font's bytes and told from its words. -1 when none stands out.
  function textSource(m, text) {
    const bytes = windows1252Of(text);
    if (bytes === null) return LORVEX.UTF8;
    const input = put(m, bytes);
    const found = input === 0 ? -1 : m._lorvex_web_detect_text(input, bytes.length);
    m._free(input);
    return found === PLAIN_ASCII ? LORVEX.UTF8 : found;
  }

  // The text box converts what it can: a character the target lacks becomes its substitute.
  function convertText(m, text, source, target) {
    const bytes = textBytes(text, source);
    const input = put(m, bytes);
    const buffer = m._malloc(12);  // lorvex_buffer: { data, length, capacity }
    let converted = null;
    if (input !== 0 && buffer !== 0) {
      m.HEAP32.fill(0, buffer >> 2, (buffer >> 2) + 3);
      const result = m._lorvex_convert_text(source, target, input, bytes.length,
                                            LORVEX.SUBSTITUTE | LORVEX.NFC, buffer, 0);
      const data = m.HEAPU32[buffer >> 2];
      if (result === LORVEX.OK) converted = shownText(m.HEAPU8.subarray(data, data + m.HEAPU32[(buffer >> 2) + 1]), target);
      m._lorvex_buffer_free(buffer);
    }
    m._free(buffer);
    m._free(input);
    return converted;
  }

  function extractText(m, bytes) {
    const input = put(m, bytes);
    const buffer = m._malloc(12);
    let text = null;
    if (input !== 0 && buffer !== 0) {
      m.HEAP32.fill(0, buffer >> 2, (buffer >> 2) + 3);
      if (m._lorvex_extract_utf8(input, bytes.length, 0, buffer) === LORVEX.OK) {
        const data = m.HEAPU32[buffer >> 2];
        text = new TextDecoder().decode(m.HEAPU8.subarray(data, data + m.HEAPU32[(buffer >> 2) + 1]));
      }
      m._lorvex_buffer_free(buffer);
    }
    m._free(buffer);
    m._free(input);
    return text;
  }

  // A fault inside the module (memory exhausted, an abort) ends that instance; the next
  // message gets a fresh one, and the document that caused it is reported as failed.
  async function handle(message) {
    const m = await instance();
    try {
      switch (message.type) {
        case 'detect':
          return { ...detect(m, new Uint8Array(message.bytes)) };
        case 'convert':
          return convert(m, new Uint8Array(message.bytes), message.source, message.target);
        case 'text': {
          const source = message.source === LORVEX.AUTO ? textSource(m, message.text) : message.source;
          return { source, text: source < 0 ? null : convertText(m, message.text, source, message.target) };
        }
        case 'extract':
          return { text: extractText(m, new Uint8Array(message.bytes)) };
      }
    } catch (fault) {
      lorvex = null;
      return { verdict: 'failed', reason: 'out of memory', fault: String(fault) };
    } finally {
      // Memory that a large document made the instance grow is given back with the instance.
      if (lorvex !== null && m.HEAPU8.length > KEEP_MEMORY_BYTES) lorvex = null;
    }
    return {};
  }

  const started = start();
  let queue = Promise.resolve();
  self.onmessage = (event) => {
    const message = event.data;
    queue = queue.then(async () => {
      try {
        await started;
      } catch (error) {
        self.postMessage({ id: message.id, type: 'error', error: String(error) });
        return;
      }
      if (message.type === 'hello') {
        self.postMessage({ id: message.id, type: 'ready', charsets: charsets(await instance()) });
        return;
      }
      const reply = await handle(message);
      const transfer = reply.output ? [reply.output.buffer] : [];
      self.postMessage({ id: message.id, type: message.type, ...reply }, transfer);
    });
  };
}

// ---- the page ---------------------------------------------------------------------------------

function runPage() {
  const TEXTS = {
    vi: {
      tagline: 'Chuyển mã tiếng Việt của văn bản RTF từ các bảng mã cũ (TCVN3, VNI, VIQR, …) sang Unicode.',
      private: 'Mọi thứ chạy ngay trên máy này: không tệp nào được gửi đi đâu cả.',
      loading: 'Đang nạp…',
      ready: 'Sẵn sàng. Trang vẫn chạy khi mất mạng.',
      loadFailed: 'Không nạp được bộ chuyển mã: ',
      documentsTitle: 'Tài liệu',
      dropHere: 'Thả các tệp .rtf vào đây, hoặc bấm để chọn',
      target: 'Chuyển sang',
      source: 'Bảng mã nguồn',
      auto: 'Tự động',
      convert: 'Chuyển mã',
      downloadAll: 'Tải tất cả (.zip)',
      clear: 'Xoá danh sách',
      file: 'Tệp', size: 'Cỡ', detected: 'Nhận ra', result: 'Kết quả',
      download: 'Tải về', showText: 'Xem chữ',
      waiting: 'chờ', working: 'đang chuyển…', converted: 'đã chuyển',
      unknown: 'không rõ', mixed: 'hỗn hợp',
      // The library's reasons, as lorvex_convert gives them in English.
      reasons: {
        'not an RTF document': 'không phải văn bản RTF',
        'already Unicode': 'đã là Unicode',
        'no legacy font and no Vietnamese text': 'không nhận ra bảng mã: không có phông cũ, không có chữ Việt; hãy chọn bảng mã nguồn',
        'out of memory': 'không đủ bộ nhớ',
      },
      tooLarge: 'tệp quá lớn (tối đa 200 MB)',
      unreadable: 'không đọc được tệp',
      failed: 'không chuyển được',
      unchanged: 'giữ nguyên',
      progress: (done, total) => `Đã xong ${done}/${total} tệp`,
      textTitle: 'Chuyển đoạn văn',
      textHint: 'Dán chữ cũ như nó hiện ra khi thiếu phông (ví dụ “Chóng t«i” của TCVN3), chữ đúng hiện bên phải.',
      textPlaceholder: 'Chóng t«i',
      textUnknown: 'không nhận ra bảng mã; hãy chọn',
      footer: 'Lorvex chạy bằng WebAssembly trong trình duyệt này.',
    },
    en: {
      tagline: 'Converts the Vietnamese text of RTF documents from the legacy charsets (TCVN3, VNI, VIQR, …) to Unicode.',
      private: 'Everything runs on this computer: no file is sent anywhere.',
      loading: 'Loading…',
      ready: 'Ready. The page keeps working offline.',
      loadFailed: 'The converter could not be loaded: ',
      documentsTitle: 'Documents',
      dropHere: 'Drop .rtf files here, or click to pick them',
      target: 'Convert to',
      source: 'Source charset',
      auto: 'Automatic',
      convert: 'Convert',
      downloadAll: 'Download all (.zip)',
      clear: 'Clear the list',
      file: 'File', size: 'Size', detected: 'Detected', result: 'Result',
      download: 'Download', showText: 'Show text',
      waiting: 'waiting', working: 'converting…', converted: 'converted',
      unknown: 'unknown', mixed: 'mixed',
      reasons: {
        'no legacy font and no Vietnamese text': 'charset not recognised: no legacy font and no Vietnamese text; choose the source charset',
      },
      tooLarge: 'file too large (at most 200 MB)',
      unreadable: 'the file cannot be read',
      failed: 'could not be converted',
      unchanged: 'left as it is',
      progress: (done, total) => `${done} of ${total} files done`,
      textTitle: 'Convert text',
      textHint: 'Paste legacy text as it shows without its font (e.g. TCVN3 “Chóng t«i”); the right text appears beside it.',
      textPlaceholder: 'Chóng t«i',
      textUnknown: 'charset not recognised; choose it',
      footer: 'Lorvex runs as WebAssembly in this browser.',
    },
  };

  const $ = (id) => document.getElementById(id);
  let language = 'vi';
  let charsets = [];
  const rows = [];  // one per document: { file, name, detected, source, state, reason, output, cells }

  const worker = new Worker('app.js');
  let nextId = 1;
  const pending = new Map();
  worker.onmessage = (event) => {
    const reply = event.data;
    const resolve = pending.get(reply.id);
    pending.delete(reply.id);
    if (resolve) resolve(reply);
  };
  function ask(message, transfer) {
    const id = nextId++;
    return new Promise((resolve) => {
      pending.set(id, resolve);
      worker.postMessage({ ...message, id }, transfer || []);
    });
  }

  const t = (key) => TEXTS[language][key];

  function setLanguage(next) {
    language = TEXTS[next] ? next : 'vi';
    document.documentElement.lang = language;
    for (const element of document.querySelectorAll('[data-t]')) {
      element.textContent = t(element.dataset.t);
    }
    for (const element of document.querySelectorAll('[data-t-placeholder]')) {
      element.placeholder = t(element.dataset.tPlaceholder);
    }
    for (const button of document.querySelectorAll('#languages button')) {
      button.setAttribute('aria-pressed', String(button.dataset.lang === language));
    }
    const status = $('status');
    if (status.dataset.state === 'ready') status.textContent = t('ready');
    fillSourceChoices();
    if (charsets.length > 0) {
      const [source, target] = [$('text-source').value, $('text-target').value];
      textChoices();
      [$('text-source').value, $('text-target').value] = [source, target];
      showTextFound();
    }
    for (const row of rows) showRow(row);
    showProgress();
  }

  function charsetName(id) {
    const found = charsets.find((charset) => charset.id === id);
    return found ? found.name : String(id);
  }

  function detectedText(detected) {
    if (!detected) return '…';
    if (detected.charset === -2) {
      return `${t('mixed')} (${detected.mixed.map(charsetName).join(', ')})`;
    }
    return detected.charset < 0 ? t('unknown') : charsetName(detected.charset);
  }

  function options(select, list, selected) {
    select.replaceChildren(...list.map(([value, label, title]) => {
      const option = document.createElement('option');
      option.value = String(value);
      option.textContent = label;
      if (title) option.title = title;
      option.selected = value === selected;
      return option;
    }));
  }

  function fillSourceChoices() {
    if (charsets.length === 0) return;
    const all = charsets.map((charset) => [charset.id, charset.name, charset.description]);
    for (const row of rows) {
      options(row.cells.source, [[LORVEX.AUTO, t('auto')], ...all], row.source);
    }
  }

  function formatSize(bytes) {
    if (bytes < 1024) return `${bytes} B`;
    if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
    return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
  }

  function showRow(row) {
    const { cells } = row;
    cells.detected.textContent = row.state === 'refused' && !row.detected ? '—' : detectedText(row.detected);
    const texts = { waiting: t('waiting'), working: t('working'), convert: t('converted'),
                    unchanged: t('unchanged') };
    const reason = row.reason === null ? '' : TEXTS[language][row.reason] ||
      TEXTS[language].reasons[row.reason] || row.reason;
    cells.result.textContent = row.state === 'unchanged' ? `${t('unchanged')}: ${reason}`
      : reason || texts[row.state] || '';
    cells.result.dataset.state = row.state;
    cells.download.hidden = !row.output;
    cells.download.textContent = t('download');
    cells.view.hidden = !row.output;
    cells.view.textContent = t('showText');
    if (!row.output) row.preview.hidden = true;
  }

  // The converted document's text, under its row: what the download will show.
  async function togglePreview(row) {
    if (!row.preview.hidden) {
      row.preview.hidden = true;
      return;
    }
    const reply = await ask({ type: 'extract', bytes: row.output });
    const text = reply.text === undefined || reply.text === null ? '' : reply.text;
    row.preview.firstChild.firstChild.textContent =
      text.length > PREVIEW_CHARACTERS ? text.slice(0, PREVIEW_CHARACTERS) + '…' : text;
    row.preview.hidden = false;
  }

  function showProgress() {
    const bar = $('progress');
    const queued = rows.filter((row) => row.queued);
    const done = queued.filter((row) => !['waiting', 'working'].includes(row.state)).length;
    bar.hidden = queued.length === 0;
    bar.max = Math.max(queued.length, 1);
    bar.value = done;
    bar.title = t('progress')(done, queued.length);
    $('download-all').disabled = !rows.some((row) => row.output);
    $('clear').disabled = rows.length === 0 || working;
    $('convert').disabled = charsets.length === 0 || working ||
      !rows.some((row) => row.state === 'waiting');
    $('files').hidden = rows.length === 0;
    $('target').disabled = working;
    for (const row of rows) row.cells.source.disabled = working;
  }

  function addRow(file) {
    const tr = document.createElement('tr');
    const cell = () => tr.appendChild(document.createElement('td'));
    const cells = { name: cell(), size: cell(), detected: cell(), sourceCell: cell(), result: cell(),
                    action: cell() };
    cells.name.textContent = file.name;
    cells.size.textContent = formatSize(file.size);
    cells.source = cells.sourceCell.appendChild(document.createElement('select'));
    cells.view = cells.action.appendChild(document.createElement('button'));
    cells.view.type = 'button';
    cells.view.className = 'view';
    cells.download = cells.action.appendChild(document.createElement('button'));
    cells.download.type = 'button';
    cells.download.className = 'download';
    const preview = document.createElement('tr');
    preview.className = 'preview';
    preview.hidden = true;
    preview.appendChild(document.createElement('td')).appendChild(document.createElement('pre'));
    preview.firstChild.colSpan = 6;
    const row = { file, name: file.name, detected: null, source: LORVEX.AUTO, state: 'waiting',
                  reason: null, output: null, cells, preview, queued: false };
    cells.source.onchange = () => {
      row.source = Number(cells.source.value);
      if (row.state !== 'refused') {
        row.state = 'waiting';
        row.reason = null;
        row.output = null;
      }
      showRow(row);
      showProgress();
    };
    cells.download.onclick = () => save(new Blob([row.output], { type: 'application/rtf' }), row.name);
    cells.view.onclick = () => togglePreview(row);
    $('files').tBodies[0].append(tr, preview);
    rows.push(row);
    fillSourceChoices();
    showRow(row);
    return row;
  }

  // Reads each new file's start and shows its detected charset; too large files are refused.
  async function addFiles(files) {
    const added = Array.from(files).map(addRow);
    showProgress();
    for (const row of added) {
      if (row.file.size > MAX_DOCUMENT_BYTES) {
        Object.assign(row, { state: 'refused', reason: 'tooLarge' });
      } else {
        try {
          const start = await row.file.slice(0, DETECT_BYTES).arrayBuffer();
          const reply = await ask({ type: 'detect', bytes: start }, [start]);
          row.detected = reply.type === 'detect' && reply.charset !== undefined
            ? { charset: reply.charset, mixed: reply.mixed } : { charset: -1, mixed: [] };
        } catch (error) {
          Object.assign(row, { state: 'refused', reason: 'unreadable' });
        }
      }
      showRow(row);
    }
    showProgress();
  }

  let working = false;
  async function convertAll() {
    working = true;
    const target = Number($('target').value);
    const todo = rows.filter((row) => row.state === 'waiting');
    for (const row of rows) row.queued = todo.includes(row);
    showProgress();
    for (const row of todo) {
      row.state = 'working';
      showRow(row);
      let bytes;
      try {
        bytes = await row.file.arrayBuffer();
      } catch (error) {
        Object.assign(row, { state: 'refused', reason: 'unreadable' });
        showRow(row);
        showProgress();
        continue;
      }
      const reply = await ask({ type: 'convert', bytes, source: row.source, target }, [bytes]);
      row.state = reply.verdict || 'failed';
      row.reason = reply.reason || null;
      row.output = reply.output || null;
      showRow(row);
      showProgress();
    }
    working = false;
    showProgress();
  }

  function save(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function saveAll() {
    const entries = [];
    const taken = new Set();
    for (const row of rows) {
      if (!row.output) continue;
      entries.push({ name: uniqueName(row.name, taken), bytes: row.output });
    }
    save(new Blob([storedZip(entries, new Date())], { type: 'application/zip' }), 'lorvex.zip');
  }

  function uniqueName(name, taken) {
    let candidate = name;
    const dot = name.lastIndexOf('.');
    const stem = dot > 0 ? name.slice(0, dot) : name;
    const extension = dot > 0 ? name.slice(dot) : '';
    for (let n = 2; taken.has(candidate.toLowerCase()); ++n) candidate = `${stem} (${n})${extension}`;
    taken.add(candidate.toLowerCase());
    return candidate;
  }

  let textTimer = 0;
  let textAsked = 0;
  function convertText() {
    clearTimeout(textTimer);
    textTimer = setTimeout(async () => {
      const asked = ++textAsked;
      const reply = await ask({ type: 'text', text: $('text-input').value,
                                source: Number($('text-source').value),
                                target: Number($('text-target').value) });
      if (asked !== textAsked) return;
      $('text-output').value = reply.text === null || reply.text === undefined ? '' : reply.text;
      textFound = Number($('text-source').value) === LORVEX.AUTO && $('text-input').value !== ''
        ? reply.source : null;
      showTextFound();
    }, 150);
  }

  // What the automatic source found in the pasted text.
  let textFound = null;
  function showTextFound() {
    const found = $('text-found');
    found.textContent = textFound === null ? ''
      : textFound < 0 ? t('textUnknown') : `${t('detected')}: ${textFound === LORVEX.UTF8 ? 'Unicode' : charsetName(textFound)}`;
  }

  function textChoices() {
    // A text box holds UTF-8, not 16-bit units: Unicode here is UTF-8.
    const list = charsets.filter((charset) => charset.id !== LORVEX.UNICODE && charset.id !== LORVEX.UNI_COMP)
      .map((charset) => [charset.id, charset.id === LORVEX.UTF8 ? 'Unicode' : charset.name]);
    options($('text-source'), [[LORVEX.AUTO, t('auto')], ...list], LORVEX.AUTO);
    options($('text-target'), list, LORVEX.UTF8);
  }

  function wire() {
    for (const button of document.querySelectorAll('#languages button')) {
      button.onclick = () => {
        setLanguage(button.dataset.lang);
        try { localStorage.setItem('lorvex-language', language); } catch (error) { /* private mode */ }
      };
    }
    const drop = $('drop');
    drop.addEventListener('dragover', (event) => {
      event.preventDefault();
      drop.classList.add('over');
    });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      addFiles(event.dataTransfer.files);
    });
    // A file dropped beside the box is not opened by the browser in place of the page.
    window.addEventListener('dragover', (event) => event.preventDefault());
    window.addEventListener('drop', (event) => event.preventDefault());
    $('pick').onchange = () => {
      addFiles($('pick').files);
      $('pick').value = '';
    };
    // Another target makes every conversion to do again; the refusals that do not depend on
    // it stay.
    $('target').onchange = () => {
      for (const row of rows) {
        if (row.state === 'refused') continue;
        Object.assign(row, { state: 'waiting', reason: null, output: null, queued: false });
        showRow(row);
      }
      showProgress();
    };
    $('convert').onclick = convertAll;
    $('download-all').onclick = saveAll;
    $('clear').onclick = () => {
      rows.length = 0;
      $('files').tBodies[0].replaceChildren();
      showProgress();
    };
    $('text-input').oninput = convertText;
    $('text-source').onchange = convertText;
    $('text-target').onchange = convertText;
  }

  // Where the browser allows it (HTTPS, or 127.0.0.1), the site is kept for offline use.
  if ('serviceWorker' in navigator) navigator.serviceWorker.register('app.js').catch(() => {});
  let saved = null;
  try { saved = localStorage.getItem('lorvex-language'); } catch (error) { /* private mode */ }
  wire();
  setLanguage(saved || 'vi');
  ask({ type: 'hello' }).then((reply) => {
    const status = $('status');
    if (reply.type !== 'ready') {
      status.dataset.state = 'failed';
      status.textContent = t('loadFailed') + reply.error;
      return;
    }
    charsets = reply.charsets;
    options($('target'), charsets.map((charset) => [charset.id, charset.name, charset.description]),
            LORVEX.UNICODE);
    textChoices();
    fillSourceChoices();
    status.dataset.state = 'ready';
    status.textContent = t('ready');
    showProgress();
  });
}

// ---- the .zip of all downloads ------------------------------------------------------------------

// A zip archive of stored (uncompressed) entries: RTF is mostly text, but the archive is only a
// way to save many files at once, and storing keeps it simple and fast.
function storedZip(entries, date) {
  const encoder = new TextEncoder();
  const time = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const day = ((date.getFullYear() - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate();
  const parts = [];
  const central = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const crc = crc32(entry.bytes);
    const size = entry.bytes.length;
    // Version 2.0, flag bit 11: the name is UTF-8; method 0: stored.
    const common = [[20, 2], [0x0800, 2], [0, 2], [time, 2], [day, 2], [crc, 4], [size, 4], [size, 4],
                    [name.length, 2], [0, 2]];
    parts.push(fields([[0x04034b50, 4], ...common]), name, entry.bytes);
    central.push(fields([[0x02014b50, 4], [20, 2], ...common, [0, 2], [0, 2], [0, 2], [0, 4],
                         [offset, 4]]), name);
    offset += 30 + name.length + size;
  }
  const centralSize = central.reduce((sum, part) => sum + part.length, 0);
  const end = fields([[0x06054b50, 4], [0, 2], [0, 2], [entries.length, 2], [entries.length, 2],
                      [centralSize, 4], [offset, 4], [0, 2]]);
  return new Blob([...parts, ...central, end]);
}

// Little-endian fields of the given byte widths.
function fields(list) {
  const bytes = new Uint8Array(list.reduce((sum, [, width]) => sum + width, 0));
  const view = new DataView(bytes.buffer);
  let at = 0;
  for (const [value, width] of list) {
    if (width === 2) view.setUint16(at, value, true);
    else view.setUint32(at, value >>> 0, true);
    at += width;
  }
  return bytes;
}

let crcTable = null;
function crc32(bytes) {
  if (crcTable === null) {
    crcTable = new Uint32Array(256);
    for (let n = 0; n < 256; ++n) {
      let c = n;
      for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
      crcTable[n] = c >>> 0;
    }
  }
  let crc = 0xFFFFFFFF;
  for (let i = 0; i < bytes.length; ++i) crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
  return (crc ^ 0xFFFFFFFF) >>> 0;
}
