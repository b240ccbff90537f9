// The official Pusher server library against the local backend: triggers one
// event through the backend's HTTP trigger API and prints the channel
// authorisations it computes itself for the given socket, so that the test
// can compare them with the backend's answers.
"use strict";
const Pusher = require("pusher");

const [appId, key, secret, host, port, channel, event, data, socketId, privateChannel, presenceChannel, presenceData] =
  process.argv.slice(2);
const pusher = new Pusher({ appId, key, secret, host, port, useTLS: false });
const presence = JSON.parse(presenceData);
const authorised = {
  private: pusher.authorizeChannel(socketId, privateChannel),
  presence: pusher.authorizeChannel(socketId, presenceChannel, presence),
};
pusher.trigger(channel, event, JSON.parse(data)).then(
  (response) => {
    process.stdout.write(JSON.stringify({ status: response.status, authorised }) + "\n");
  },
  (error) => {
    process.stdout.write(JSON.stringify({ status: error.status || 0, error: String(error.body || error), authorised }) + "\n");
    process.exit(1);
  });
