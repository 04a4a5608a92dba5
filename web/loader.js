// Starts the game in the page: checks what the browser can do, shows the loading progress of the
// WebAssembly and the data, mounts the preference folder from IndexedDB before the game starts,
// and on a phone's first tap asks for full screen in landscape.
'use strict';
(() => {
  const script = document.currentScript;
  const files = { game: script.dataset.game, wasm: script.dataset.wasm, data: script.dataset.data };
  const totalBytes = Number(script.dataset.bytes) || 1;
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const status = document.getElementById('status');

  const showProblem = (text) => {
    loading.hidden = true;
    document.getElementById('problem-text').textContent = text;
    document.getElementById('problem').hidden = false;
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiateStreaming !== 'function') {
    showProblem('Bu tarayıcı WebAssembly çalıştıramıyor. Quorvane için güncel bir tarayıcıyla yeniden dene.');
    return;
  }
  if (!document.createElement('canvas').getContext('webgl2')) {
    showProblem('Bu tarayıcıda WebGL 2 yok ya da kapalı. Quorvane için donanım hızlandırmayı aç ' +
                'veya güncel bir tarayıcı kullan.');
    return;
  }

  // Bytes arrived of the WebAssembly and of the data, against their sizes the build wrote down.
  const arrived = { wasm: 0, data: 0 };
  const showProgress = () => {
    const share = Math.min(1, (arrived.wasm + arrived.data) / totalBytes);
    progress.style.width = (share * 100).toFixed(1) + '%';
    status.textContent = share < 1 ? 'Yükleniyor… %' + Math.round(share * 100) : 'Başlıyor…';
  };

  // The WebAssembly is compiled while it streams in; a counting stream in between shows progress.
  const instantiateWasm = (imports, receive) => {
    fetch(files.wasm, { credentials: 'same-origin' })
      .then((response) => {
        if (!response.ok) {
          throw new Error('HTTP ' + response.status);
        }
        const reader = response.body.getReader();
        const counted = new ReadableStream({
          async pull(controller) {
            const { done, value } = await reader.read();
            if (done) {
              controller.close();
              return;
            }
            arrived.wasm += value.length;
            showProgress();
            controller.enqueue(value);
          }
        });
        const headers = { 'Content-Type': 'application/wasm' };
        return WebAssembly.instantiateStreaming(new Response(counted, { headers }), imports);
      })
      .then((result) => receive(result.instance, result.module))
      .catch((error) => {
        console.error(error);
        showProblem('Oyun yüklenemedi. Bağlantını kontrol edip sayfayı yenile.');
      });
    return {};
  };

  window.Module = {
    canvas,
    locateFile: (name) => (name.endsWith('.wasm') ? files.wasm : name.endsWith('.data') ? files.data : name),
    instantiateWasm,
    // emscripten reports the data file's download as "… (loaded/total)".
    setStatus: (text) => {
      const match = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (match) {
        arrived.data = Number(match[1]);
        showProgress();
      }
    },
    preRun: [
      () => {
        // The preferences (sign-in, settings) live in IndexedDB; the game starts once they are read.
        FS.mkdir('/prefs');
        FS.mount(IDBFS, {}, '/prefs');
        addRunDependency('prefs');
        FS.syncfs(true, (error) => {
          if (error) {
            console.error('Ayarlar okunamadı:', error);
          }
          removeRunDependency('prefs');
        });
      }
    ],
    onRuntimeInitialized: () => {
      running = true;
      loading.hidden = true;
      watchFirstFrame();
    },
    onAbort: () => showProblem('Oyun beklenmedik biçimde durdu. Sayfayı yenileyip yeniden dene.'),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text)
  };

  // What the browser tests ask the running game (tools/PageProbe.h), parsed; null before it runs.
  let running = false;
  window.quorvaneProbe = (question) =>
    running ? JSON.parse(Module.ccall('quorvane_probe', 'string', ['string'], [question])) : null;
  // The moment of the first frame the game drew, for the start-up figure.
  const watchFirstFrame = () => {
    const look = () => {
      const state = window.quorvaneProbe('state'); // null until the game has started
      if (state && state.frame >= 1) {
        window.quorvaneFirstFrame = performance.now();
        return;
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  };

  // On a phone the first tap asks for full screen in landscape where the browser allows it (it may
  // refuse; the game goes on either way). SDL starts the sound on that tap by itself.
  const firstTap = () => {
    document.removeEventListener('pointerdown', firstTap, true);
    if (matchMedia('(pointer: coarse)').matches && document.documentElement.requestFullscreen) {
      document.documentElement
        .requestFullscreen({ navigationUI: 'hide' })
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
  };
  document.addEventListener('pointerdown', firstTap, true);

  // The versioned build is cached for offline play (a guest needs no server).
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch((error) => console.warn('service worker:', error));
  }

  const game = document.createElement('script');
  game.src = files.game;
  game.onerror = () => showProblem('Oyun yüklenemedi. Bağlantını kontrol edip sayfayı yenile.');
  document.body.appendChild(game);
})();
