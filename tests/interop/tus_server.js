// An independent tus 1.0 server for the interop tests: @tus/server with its
// file store, on loopback, behind a small proxy that can cut a connection in
// the middle of a request body.
//
//   node tus_server.js STORE_DIR [CUT_AFTER_BYTES [stall]]
//
// Prints "listening PORT" once both listen; every PATCH as
// "PATCH OFFSET" when it arrives, and "cut" when the proxy cuts one. The
// first PATCH that carries more than CUT_AFTER_BYTES is cut after that many
// bytes of the request (0: never). With "stall", the first PATCH that goes on
// from an offset past 0 is instead held after that many bytes: the proxy
// forwards nothing more and keeps both connections until the client closes
// its own, and prints "stalled". Ends with its standard input.
'use strict';

const http = require('node:http');
const net = require('node:net');
const { Server } = require('@tus/server');
const { FileStore } = require('@tus/file-store');

const directory = process.argv[2];
const cutAfter = Number(process.argv[3] || 0);
const stall = process.argv[4] === 'stall';

const tus = new Server({ path: '/files', datastore: new FileStore({ directory }) });
const backend = http.createServer((req, res) => {
  if (req.method === 'PATCH') console.log(`PATCH ${req.headers['upload-offset']}`);
  tus.handle(req, res);
});

let cutDone = cutAfter <= 0;
const proxy = net.createServer((client) => {
  const upstream = net.connect(backend.address().port, '127.0.0.1');
  let seen = 0;
  let watching = false;
  client.on('data', (data) => {
    if (cutDone && watching) return;  // held: nothing more goes through
    if (!cutDone && !watching && data.toString('latin1').startsWith('PATCH ')) {
      const offset = /\r\nupload-offset: *(\d+)/i.exec(data.toString('latin1'));
      watching = !stall || (offset !== null && Number(offset[1]) > 0);
      seen = 0;
    }
    if (watching && !cutDone) {
      const room = cutAfter - seen;
      if (data.length >= room) {
        if (stall) {
          cutDone = true;
          upstream.write(data.subarray(0, room), () => console.log('stalled'));
          client.pause();
          return;
        }
        upstream.write(data.subarray(0, room), () => {
          cutDone = true;
          console.log('cut');
          // Give the server a moment to take what arrived, then cut both ways.
          setTimeout(() => {
            client.destroy();
            upstream.destroy();
          }, 100);
        });
        client.pause();
        return;
      }
      seen += data.length;
    }
    upstream.write(data);
  });
  upstream.on('data', (data) => client.write(data));
  client.on('error', () => upstream.destroy());
  upstream.on('error', () => client.destroy());
  client.on('close', () => upstream.destroy());
  upstream.on('close', () => client.destroy());
});

backend.listen(0, '127.0.0.1', () => {
  proxy.listen(0, '127.0.0.1', () => console.log(`listening ${proxy.address().port}`));
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
