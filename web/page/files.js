// Files in and out of a utility: the screen file from the picker or dropped onto the page, the
// output name and picture size chosen before the start, and after the end the list of the
// files that came down, each offered again.
'use strict';

window.Files = (function () {
  const picker = document.getElementById('picker');
  const input = document.getElementById('screenfile');
  const outName = document.getElementById('outname');
  const sizeFields = document.getElementById('picsize');
  const width = document.getElementById('picwidth');
  const height = document.getElementById('picheight');
  const note = document.getElementById('pickernote');
  const list = document.getElementById('files');
  const items = document.getElementById('filelist');
  const came = [];  // what came down: { name, bytes }

  function plainName(name) {
    return /^[A-Za-z0-9_][A-Za-z0-9_.\-]*$/.test(name) && !name.includes('..');
  }

  // The screen file and the rest of the arguments: `rest` holds the defaults (an output name,
  // and for Tilegrab the picture's width and height), which the person may change first.
  function pick(title, line, rest) {
    picker.hidden = false;
    outName.value = rest[0];
    sizeFields.hidden = rest.length < 3;
    if (rest.length >= 3) { width.value = rest[1]; height.value = rest[2]; }
    line.textContent = 'Choose or drop the screen file for ' + title;
    return new Promise(function (resolve) {
      const take = async function (file) {
        if (!file) return;
        const name = outName.value.trim();
        if (!plainName(name)) {
          note.textContent = 'The output name is letters, digits, _ - and . only';
          input.value = '';  // the same file may be chosen again
          return;
        }
        note.textContent = '';
        const args = rest.length >= 3 ? [name, width.value.trim(), height.value.trim()] : [name];
        stopDrop();
        picker.hidden = true;
        resolve({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), rest: args });
      };
      const onChange = function () { take(input.files[0]); };
      const onOver = function (e) { e.preventDefault(); };
      const onDrop = function (e) {
        e.preventDefault();
        take(e.dataTransfer && e.dataTransfer.files[0]);
      };
      const stopDrop = function () {
        input.removeEventListener('change', onChange);
        document.removeEventListener('dragover', onOver);
        document.removeEventListener('drop', onDrop);
      };
      input.addEventListener('change', onChange);
      document.addEventListener('dragover', onOver);
      document.addEventListener('drop', onDrop);
    });
  }

  function cameDown(name, bytes) {
    came.push({ name: name, bytes: bytes });
  }

  // The files that came down, name and size, each with a button that hands it over again.
  function showList(again) {
    items.textContent = '';
    for (const f of came) {
      const li = document.createElement('li');
      const button = document.createElement('button');
      button.textContent = 'Download again';
      button.addEventListener('click', function () { again(f.name, f.bytes); });
      li.append(f.name + ' (' + f.bytes.length + ' bytes) ', button);
      items.append(li);
    }
    list.hidden = came.length === 0;
  }

  return { pick: pick, cameDown: cameDown, showList: showList, plainName: plainName };
})();
