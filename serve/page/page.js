// The page of keihi serve. It holds no rule of the estimate: every change
// is sent to the server, which checks it, calculates it and answers with
// the rows of the result screen and the reasons of refused fields.
"use strict";

const csrf = document.querySelector('meta[name="keihi-csrf"]').content;
const fieldKeys = [];
let currentName = "";
let currentVersion = "";
let sequence = 0;
let timer = 0;

function request(method, url, body, extraHeaders) {
  const headers = Object.assign({ "X-CSRF-Token": csrf }, extraHeaders || {});
  const init = { method, headers, credentials: "same-origin" };
  if (body !== undefined) {
    if (typeof body === "string" || body instanceof Blob) {
      init.body = body;
    } else {
      headers["Content-Type"] = "application/json";
      init.body = JSON.stringify(body);
    }
  }
  return fetch(url, init);
}

async function errorText(response) {
  try {
    const answer = await response.json();
    if (answer.error) return answer.error;
    if (answer.refusal) return answer.refusal.reason;
  } catch (e) {
    // not JSON: the status says enough
  }
  return "サーバーが応じませんでした（" + response.status + "）";
}

function setStatus(id, text, isError) {
  const line = document.getElementById(id);
  line.textContent = text;
  line.classList.toggle("error", !!isError);
}

function values() {
  const all = {};
  for (const key of fieldKeys) all[key] = document.getElementById("f-" + key).value;
  return all;
}

function makeField(field) {
  const group = document.getElementById(field.group + "-fields");
  const label = document.createElement("label");
  label.htmlFor = "f-" + field.key;
  label.textContent = field.label;
  const cell = document.createElement("div");
  const input = document.createElement("input");
  input.id = "f-" + field.key;
  input.name = field.key;
  input.type = "text";
  if (field.kind === "number") input.inputMode = "decimal";
  const described = ["r-" + field.key];
  cell.appendChild(input);
  const reason = document.createElement("span");
  reason.id = "r-" + field.key;
  reason.className = "reason";
  reason.setAttribute("role", "alert");
  cell.appendChild(reason);
  if (field.choices.length > 0) {
    const list = document.createElement("ul");
    list.id = "c-" + field.key;
    list.className = "choices";
    for (const choice of field.choices) {
      const item = document.createElement("li");
      item.textContent = choice;
      list.appendChild(item);
    }
    cell.appendChild(list);
    described.push(list.id);
  }
  input.setAttribute("aria-describedby", described.join(" "));
  group.appendChild(label);
  group.appendChild(cell);
  fieldKeys.push(field.key);

  input.addEventListener("input", () => {
    clearTimeout(timer);
    timer = setTimeout(calculate, 150);
  });
  input.addEventListener("change", calculate);
  // Enter goes on to the next field, as Enter ends an answer on the screens.
  input.addEventListener("keydown", (event) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    const index = fieldKeys.indexOf(field.key);
    const next = fieldKeys[index + 1];
    calculate();
    if (next) document.getElementById("f-" + next).focus();
  });
}

function showAnswer(answer) {
  for (const key of fieldKeys) {
    const reason = answer.fields[key] || "";
    document.getElementById("r-" + key).textContent = reason;
    document.getElementById("f-" + key).setAttribute("aria-invalid", reason ? "true" : "false");
  }
  const refusal = document.getElementById("refusal");
  const rows = document.getElementById("result-rows");
  rows.replaceChildren();
  if (answer.refusal) {
    refusal.textContent = "計算できません: " + answer.refusal.reason;
    return;
  }
  refusal.textContent = "";
  for (const text of answer.rows) {
    const row = document.createElement("div");
    row.className = "row";
    if (text.includes("限度額")) row.classList.add("limit");
    row.textContent = text;
    rows.appendChild(row);
  }
}

async function calculate() {
  clearTimeout(timer);
  const mine = ++sequence;
  let response;
  try {
    response = await request("POST", "/api/calc", { values: values() });
  } catch (e) {
    document.getElementById("refusal").textContent = "サーバーに届きません";
    return;
  }
  if (mine !== sequence) return;  // a later change is on its way
  if (!response.ok) {
    document.getElementById("refusal").textContent = await errorText(response);
    return;
  }
  const answer = await response.json();
  if (mine === sequence) showAnswer(answer);
}

function fillValues(given) {
  for (const key of fieldKeys) {
    if (key in given) document.getElementById("f-" + key).value = given[key];
  }
}

async function listFiles(select) {
  const response = await request("GET", "/api/files");
  if (!response.ok) {
    setStatus("file-status", await errorText(response), true);
    return;
  }
  const answer = await response.json();
  const list = document.getElementById("file-list");
  list.replaceChildren();
  for (const name of answer.files) {
    const option = document.createElement("option");
    option.value = name;
    option.textContent = name;
    list.appendChild(option);
  }
  if (select) list.value = select;
}

function setCurrent(name, version) {
  currentName = name;
  currentVersion = version;
  document.getElementById("save-file").disabled = !name;
}

async function openFile() {
  const name = document.getElementById("file-list").value;
  if (!name) return;
  const response = await request("GET", "/api/file?name=" + encodeURIComponent(name));
  if (!response.ok) {
    setStatus("file-status", name + ": " + (await errorText(response)), true);
    return;
  }
  const answer = await response.json();
  fillValues(answer.values);
  setCurrent(answer.name, answer.version);
  setStatus("file-status", answer.name + " を開きました");
  calculate();
}

async function save(name, headers) {
  let response;
  try {
    response = await request("PUT", "/api/file?name=" + encodeURIComponent(name),
                             { values: values() }, headers);
  } catch (e) {
    setStatus("file-status", "サーバーに届きません。保存されていません", true);
    return;
  }
  if (!response.ok) {
    setStatus("file-status", name + ": 保存できませんでした: " + (await errorText(response)), true);
    return;
  }
  const answer = await response.json();
  setCurrent(name, answer.version);
  setStatus("file-status", name + " に保存しました");
  listFiles(name);
}

function download(blob, name) {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

function fileNameOf(response, fallback) {
  const disposition = response.headers.get("Content-Disposition") || "";
  const found = /filename="([^"]+)"/.exec(disposition);
  return found ? found[1] : fallback;
}

async function printReport(format) {
  const response = await request("POST", "/api/print?format=" + format, { values: values() });
  if (!response.ok) {
    setStatus("print-status", "印刷できませんでした: " + (await errorText(response)), true);
    return;
  }
  const name = fileNameOf(response, "keihi." + format);
  download(await response.blob(), name);
  setStatus("print-status", "印刷先: " + name);
}

async function csvResults() {
  const file = document.getElementById("csv-file").files[0];
  if (!file) {
    setStatus("csv-status", "CSV ファイルを選んでください", true);
    return;
  }
  const encoding = document.getElementById("csv-encoding").value;
  const response = await request("POST", "/api/results?encoding=" + encoding, file,
                                 { "Content-Type": "text/csv" });
  const refusals = document.getElementById("csv-refusals");
  refusals.replaceChildren();
  if (!response.ok) {
    setStatus("csv-status", "計算できませんでした: " + (await errorText(response)), true);
    return;
  }
  // A workbook lists its refused rows in a sheet of its own.
  const refused = JSON.parse(response.headers.get("X-Keihi-Refusals") || "[]");
  for (const row of refused) {
    const item = document.createElement("li");
    item.textContent = row.source + ": " + row.reason;
    refusals.appendChild(item);
  }
  const name = fileNameOf(response, "keihi.csv");
  download(await response.blob(), name);
  setStatus("csv-status", "結果: " + name + (refused.length ? "（計算できない行があります）" : ""));
}

async function start() {
  const response = await request("GET", "/api/form");
  if (!response.ok) {
    document.getElementById("refusal").textContent = await errorText(response);
    return;
  }
  const form = await response.json();
  for (const field of form.fields) makeField(field);
  // The fields start from the estimate's defaults, as the screens do.
  fillValues(form.values);
  calculate();
  document.getElementById("open-file").addEventListener("click", openFile);
  document.getElementById("save-file").addEventListener("click", () => {
    if (currentName) save(currentName, { "If-Match": currentVersion });
  });
  document.getElementById("save-as").addEventListener("click", () => {
    const name = document.getElementById("save-as-name").value.trim();
    if (!name) {
      setStatus("file-status", "新しい名前を入力してください", true);
      return;
    }
    save(name, { "If-None-Match": "*" });
  });
  document.getElementById("print-pdf").addEventListener("click", () => printReport("pdf"));
  document.getElementById("print-prn").addEventListener("click", () => printReport("prn"));
  document.getElementById("csv-run").addEventListener("click", csvResults);
  document.getElementById("estimate").addEventListener("submit", (e) => e.preventDefault());
  listFiles();
}

start();
