// Probes that the runtime runs in a page's application world, where the page cannot change what they
// read; each is one expression.
// @ERROR_NAME@
(function () {
    if (!String(location.href).startsWith('chrome-error:')) return '';
    var node = document.querySelector('.error-code');
    return node ? node.textContent.trim() : 'ERR_FAILED';
})()
// @ICON_URLS@
(function () {
    var links = document.querySelectorAll('link[rel]');
    var urls = [];
    for (var i = 0; i < links.length; ++i) {
        var rels = links[i].rel.toLowerCase().split(/\s+/);
        var isIcon = rels.indexOf('icon') >= 0 || rels.indexOf('apple-touch-icon') >= 0 ||
                     rels.indexOf('apple-touch-icon-precomposed') >= 0;
        if (isIcon && links[i].href) urls.push(links[i].href);
    }
    return urls;
})()
