// Kovani embed script: reports the visitor online, shows the service icon, invitations and the
// conversation panel, and keeps a long poll open for the operator's frames.
(function () {
  "use strict";
  var CONFIG = __KOVANI_CONFIG__;
  if (window.KovaniVisitor) return; // the code pasted twice
  var base = CONFIG.base, storeKey = "kovani-visitor-" + CONFIG.id;
  var state = { vid: "", token: "", online: false, chatOpen: false, lines: [] };
  window.KovaniVisitor = state;

  function el(tag, attrs, text) {
    var e = document.createElement(tag);
    for (var k in attrs || {}) e.setAttribute(k, attrs[k]);
    if (text) e.textContent = text;
    return e;
  }
  function post(mod, body, onDone) {
    return fetch(base + "im.php?mod=" + mod, { method: "POST", body: JSON.stringify(body), headers: { "Content-Type": "text/plain" } })
      .then(function (r) { return r.json().then(function (j) { return { status: r.status, json: j }; }); })
      .then(function (r) { if (onDone) onDone(r); return r; });
  }

  // Operator HTML is shown with a small allow-list: text, line breaks, simple styling, pictures and links.
  var ALLOWED = { B: 1, I: 1, U: 1, BR: 1, P: 1, DIV: 1, SPAN: 1, FONT: 1, IMG: 1, A: 1, STRONG: 1, EM: 1 };
  function safeUrl(u) { return /^https?:\/\//i.test(u || "") ? u : ""; }
  function sanitize(html) {
    var doc = new DOMParser().parseFromString("<body>" + html + "</body>", "text/html");
    var out = document.createDocumentFragment();
    (function copy(from, to) {
      for (var n = from.firstChild; n; n = n.nextSibling) {
        if (n.nodeType === 3) { to.appendChild(document.createTextNode(n.nodeValue)); continue; }
        if (n.nodeType !== 1) continue;
        if (!ALLOWED[n.tagName]) { copy(n, to); continue; }
        var c = document.createElement(n.tagName);
        if (n.tagName === "IMG") { var s = safeUrl(n.getAttribute("src")); if (!s) continue; c.src = s; }
        if (n.tagName === "A") { var h = safeUrl(n.getAttribute("href")); if (h) { c.href = h; c.target = "_blank"; c.rel = "noopener"; } }
        if (n.tagName === "FONT") { ["color", "size", "face"].forEach(function (a) { if (n.getAttribute(a)) c.setAttribute(a, n.getAttribute(a)); }); }
        to.appendChild(c);
        copy(n, c);
      }
    })(doc.body, out);
    return out;
  }

  // ---- the page: icon, invitation, panel ----
  var style = el("style");
  style.textContent =
    "#kovani-icon{cursor:pointer;z-index:99998;right:16px;bottom:16px}" +
    "#kovani-invite,#kovani-panel{position:fixed;z-index:99999;font:14px sans-serif;color:#222;background:#fff;border:1px solid #4a7cbe;box-shadow:0 2px 12px rgba(0,0,0,.25)}" +
    "#kovani-invite{left:50%;top:30%;width:280px;margin-left:-140px;padding:16px;text-align:center}" +
    "#kovani-panel{right:16px;bottom:56px;width:340px;height:420px;display:flex;flex-direction:column}" +
    "#kovani-panel.kovani-full{left:0;top:0;right:0;bottom:0;width:auto;height:auto;border:0}" +
    "#kovani-panel header{background:#4a7cbe;color:#fff;padding:6px 10px;display:flex;justify-content:space-between}" +
    "#kovani-log{flex:1;overflow-y:auto;padding:8px}" +
    ".kovani-line{margin:4px 0}.kovani-who{color:#4a7cbe;font-size:12px}.kovani-mine .kovani-who{color:#2e8b57}.kovani-info{color:#888;font-size:12px}" +
    "#kovani-typing{color:#888;font-size:12px;padding:0 8px;min-height:16px}" +
    "#kovani-compose{display:flex;border-top:1px solid #ddd}#kovani-input{flex:1;height:54px;border:0;padding:6px;resize:none}" +
    "#kovani-tools{display:flex;gap:6px;padding:4px 8px;border-top:1px solid #eee}" +
    "@keyframes kovani-shake{0%,100%{transform:translateX(0)}25%{transform:translateX(-8px)}75%{transform:translateX(8px)}}" +
    ".kovani-shaking{animation:kovani-shake .12s 5}";
  document.head.appendChild(style);

  var panel, log, input, typingTimer = null, lastTyping = "";

  function addLine(kind, who, content) {
    state.lines.push({ kind: kind, who: who, text: typeof content === "string" ? content : content.textContent });
    if (!log) return;
    var line = el("div", { "class": "kovani-line kovani-" + kind });
    if (who) line.appendChild(el("div", { "class": "kovani-who" }, who + "  " + new Date().toLocaleTimeString()));
    var body = el("div", { "class": "kovani-content" });
    if (typeof content === "string") body.textContent = content; else body.appendChild(content);
    line.appendChild(body);
    log.appendChild(line);
    log.scrollTop = log.scrollHeight;
  }

  function openPanel(how) {
    if (!panel) buildPanel();
    panel.style.display = "flex";
    if (!state.chatOpen && how) { send("04", how); state.chatOpen = true; }
    input.focus();
  }

  function buildPanel() {
    panel = el("div", { id: "kovani-panel" });
    if (CONFIG.dialog) panel.className = "kovani-full";
    var head = el("header");
    head.appendChild(el("span", {}, "在线客服"));
    if (!CONFIG.dialog) {
      var close = el("a", { href: "#", id: "kovani-close", style: "color:#fff" }, "×");
      close.onclick = function (e) { e.preventDefault(); panel.style.display = "none"; };
      head.appendChild(close);
    }
    log = el("div", { id: "kovani-log" });
    var typing = el("div", { id: "kovani-typing" });
    var tools = el("div", { id: "kovani-tools" });
    var shake = el("button", { id: "kovani-shake", type: "button" }, "窗口抖动");
    shake.onclick = function () { send("07"); addLine("info", "", "您发送了一个窗口抖动"); };
    var file = el("input", { id: "kovani-file", type: "file", style: "display:none" });
    var fileButton = el("button", { id: "kovani-file-button", type: "button" }, "发送文件");
    fileButton.onclick = function () { file.click(); };
    file.onchange = function () { if (file.files[0]) uploadFile(file.files[0]); file.value = ""; };
    tools.appendChild(shake); tools.appendChild(fileButton); tools.appendChild(file);
    var compose = el("div", { id: "kovani-compose" });
    input = el("textarea", { id: "kovani-input", placeholder: "请输入消息，按回车发送" });
    var sendButton = el("button", { id: "kovani-send", type: "button" }, "发送");
    sendButton.onclick = sendMessage;
    input.onkeydown = function (e) { if (e.key === "Enter" && !e.shiftKey) { e.preventDefault(); sendMessage(); } };
    input.oninput = reportTyping;
    compose.appendChild(input); compose.appendChild(sendButton);
    panel.appendChild(head); panel.appendChild(log); panel.appendChild(typing); panel.appendChild(tools); panel.appendChild(compose);
    document.body.appendChild(panel);
    state.lines.forEach(function (l) { var keep = state.lines; state.lines = []; addLine(l.kind, l.who, l.text); state.lines = keep; });
  }

  function reportTyping() {
    if (typingTimer) return;
    typingTimer = setTimeout(function () {
      typingTimer = null;
      var text = input.value.slice(0, 200);
      if (text !== lastTyping) { lastTyping = text; send("05", text); }
    }, 800);
  }

  function sendMessage() {
    var text = input.value;
    if (!text.trim()) return;
    input.value = "";
    lastTyping = "";
    send("03", text).then(function (r) {
      if (r && r.status === 200) addLine("mine", "您", text);
      else addLine("info", "", "消息发送失败");
    });
  }

  function uploadFile(f) {
    if (f.size > 8 * 1024 * 1024) { addLine("info", "", "文件太大（最大 8MB）"); return; }
    fetch(base + "im.php?mod=upload&vid=" + state.vid + "&token=" + state.token + "&name=" + encodeURIComponent(f.name),
          { method: "POST", body: f })
      .then(function (r) { addLine("info", "", r.ok ? "文件“" + f.name + "”已发送" : "文件发送失败"); });
  }

  function send(code, text) {
    return post("send", { vid: state.vid, token: state.token, code: code, text: text || "" });
  }

  function showInvitation() {
    if (document.getElementById("kovani-invite") || state.chatOpen) return;
    var box = el("div", { id: "kovani-invite" });
    box.appendChild(el("p", {}, "客服邀请您进行对话，是否接受？"));
    var yes = el("button", { id: "kovani-accept", type: "button" }, "接受");
    var no = el("button", { id: "kovani-decline", type: "button", style: "margin-left:12px" }, "拒绝");
    yes.onclick = function () { box.remove(); openPanel("01"); };
    no.onclick = function () { box.remove(); send("04", "03"); };
    box.appendChild(yes); box.appendChild(no);
    document.body.appendChild(box);
  }

  function fileLink(url, title) {
    var a = el("a", { href: url, target: "_blank", rel: "noopener" }, title);
    var span = el("span", {}, "客服发送了文件：");
    span.appendChild(a);
    return span;
  }

  function onFrame(f) {
    switch (f[0]) {
      case "03": openPanel(); addLine("operator", "客服", sanitize(f[2] || "")); break;
      case "07":
        openPanel(); addLine("info", "", "客服发送了一个窗口抖动");
        panel.classList.remove("kovani-shaking"); void panel.offsetWidth; panel.classList.add("kovani-shaking"); break;
      case "10": showInvitation(); break;
      case "14": openPanel(); addLine("operator", "客服", fileLink(base + "kovanidata/files/" + encodeURIComponent(f[1] || ""), f[2] || f[1] || "")); break;
      case "18": openPanel(); if (safeUrl(f[1])) addLine("operator", "客服", fileLink(f[1], f[2] || f[1])); break;
      case "88": addLine("info", "", "对话已在另一个窗口继续"); break;
    }
  }

  // ---- the connection ----
  function enter() {
    var saved = {};
    try { saved = JSON.parse(sessionStorage.getItem(storeKey) || "{}"); } catch (e) {}
    return post("online", {
      id: CONFIG.id, vid: saved.vid || "", token: saved.token || "", chat: !!CONFIG.dialog,
      referrer: document.referrer, page: location.href, title: document.title,
      charset: document.characterSet, lang: navigator.language,
      colors: screen.colorDepth + "位", screen: screen.width + "x" + screen.height
    }).then(function (r) {
      if (r.status !== 200) { state.online = false; return false; }
      state.vid = r.json.vid; state.token = r.json.token; state.online = true;
      try { sessionStorage.setItem(storeKey, JSON.stringify({ vid: state.vid, token: state.token })); } catch (e) {}
      return true;
    });
  }

  function poll() {
    fetch(base + "im.php?mod=poll&vid=" + state.vid + "&token=" + state.token)
      .then(function (r) { return r.json().then(function (j) { return { status: r.status, json: j }; }); })
      .then(function (r) {
        if (r.status === 404) { state.online = false; connect(); return; }
        (r.json.frames || []).forEach(onFrame);
        poll();
      })
      .catch(function () { setTimeout(poll, 3000); });
  }

  function connect() {
    enter().then(function (ok) {
      if (CONFIG.dialog && ok && !state.chatOpen) openPanel("02");
      if (ok) poll(); else setTimeout(connect, 5000);
    }, function () { setTimeout(connect, 5000); });
  }

  function start() {
    if (!CONFIG.hideIcon && !CONFIG.dialog) {
      var icon = el("img", { id: "kovani-icon", src: base + "im.php?mod=pic&id=" + CONFIG.id + "&t=" + Date.now(), alt: "在线客服" });
      icon.style.position = CONFIG.fix ? "fixed" : "absolute";
      icon.onclick = function () { openPanel("02"); };
      document.body.appendChild(icon);
    }
    if (CONFIG.dialog) openPanel("");
    window.addEventListener("pagehide", function () {
      if (state.vid) navigator.sendBeacon(base + "im.php?mod=leave", JSON.stringify({ vid: state.vid, token: state.token }));
    });
    connect();
  }

  if (document.body) start(); else document.addEventListener("DOMContentLoaded", start);
})();
