// Offline: after one visit the page opens with no network, from the service
// worker's cache (not the single-file page, nor a page from file://, where
// there is no service worker).
function pageSetUpOffline() {
  if (typeof pageSingleFile === 'undefined' && 'serviceWorker' in navigator &&
      /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('service-worker.js').catch(function () {});
  }
}
