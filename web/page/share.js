// Sharing a session: a script carried in the address (#script=, raw deflate in base64url), the
// rule for script= paths, and the recording control that gives the whole session so far as a
// script file and as such a link.
'use strict';

window.Share = (function () {
  const MAX_SCRIPT_BYTES = 64 << 20;  // as the native runner: no script is larger

  function base64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) return null;
    const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    const bytes = new Uint8Array(plain.length);
    for (let i = 0; i < plain.length; ++i) bytes[i] = plain.charCodeAt(i);
    return bytes;
  }

  async function streamBytes(stream, limit) {
    const reader = stream.getReader();
    const parts = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > limit) { reader.cancel(); throw new Error('over ' + limit + ' bytes'); }
      parts.push(value);
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const p of parts) { all.set(p, at); at += p.length; }
    return all;
  }

  // The text of a script as the link carries it.
  async function encode(text) {
    const raw = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    return base64url(await streamBytes(raw, Infinity));
  }

  // The script bytes of a link's #script= value; null when it cannot be decoded. A link that
  // unpacks to more than any script can be is refused before it fills the memory.
  async function decode(value) {
    try {
      const packed = fromBase64url(value);
      if (!packed || packed.length === 0) return null;
      const raw = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
      return await streamBytes(raw, MAX_SCRIPT_BYTES);
    } catch (e) {
      return null;
    }
  }

  // The #script= value of the address, or null when it carries none.
  function linkScript(hash) {
    return hash.startsWith('#script=') ? hash.slice('#script='.length) : null;
  }

  // A script= path is fetched only when it stays inside the site: relative to the page, with
  // no scheme, no leading '/', no '\', '%', '?' or '#', and no '..' that leads out of the
  // page's folder. Answers whether `path` keeps to that.
  function insideSite(path) {
    if (path === '' || /^[A-Za-z][A-Za-z0-9+.-]*:/.test(path) || /[\\%?#\x00-\x1f]/.test(path) ||
        path.startsWith('/')) {
      return false;
    }
    let depth = 0;
    const names = path.split('/');
    for (let i = 0; i < names.length; ++i) {
      const name = names[i];
      if (name === '..') {
        if (--depth < 0) return false;
      } else if (name === '' || name === '.') {
        if (i === names.length - 1) return false;  // a folder is no script
      } else {
        ++depth;
      }
    }
    return depth > 0;
  }

  // The address that replays `script`: this page with the run's own parameters (not the script
  // nor its pace) and the script in #script=.
  async function linkFor(script, params) {
    const keep = new URLSearchParams();
    for (const [k, v] of params) if (k !== 'script' && k !== 'fast') keep.append(k, v);
    const query = keep.toString();
    return location.origin + location.pathname + (query ? '?' + query : '') + '#script=' +
           await encode(script);
  }

  return { encode: encode, decode: decode, linkScript: linkScript, insideSite: insideSite,
           linkFor: linkFor };
})();
