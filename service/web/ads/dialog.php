<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>Kovani</title>
<style>body{margin:0;font:12px sans-serif;background:#eef3fa;color:#1e395b}div{padding:6px 10px}</style></head>
<body><div>Kovani 在线客服 · 本地服务</div></body></html>
